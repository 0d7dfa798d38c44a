/*
 * Lays out a page title with its actions at the end of the row, and can give those actions away to
 * a pushed page's bar.
 */
#include "widgets/page_header.h"

#include "widgets/labels/elided_label.h"
#include "widgets/page_navigator.h"

#include <QHBoxLayout>

namespace velto {

PageHeader::PageHeader(QMargins margins, QWidget* parent)
    : QWidget(parent)
    , heading(new ElidedLabel(this))
    , actions(new QWidget(this))
    , actionRow(new QHBoxLayout(actions)) {
    setObjectName(QStringLiteral("pageHeader"));
    heading->setProperty("veltoRole", QStringLiteral("pageTitle"));
    actions->setObjectName(QStringLiteral("pageHeaderActions"));
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(margins);
    row->setSpacing(8);
    row->addWidget(heading, 1);
    row->addWidget(actions);
}

void PageHeader::addAction(QWidget* action) {
    actionRow->addWidget(action);
}

void PageHeader::joinBar(PushedPage& pushed) {
    // The container moves as a whole, so an action added after this still lands in the bar through
    // actionRow.
    pushed.addBarAction(actions);
    hide();
}

} // namespace velto
