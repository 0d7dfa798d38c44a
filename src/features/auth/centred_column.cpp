/*
 * Builds the scrolling, centred column that the sign-in and password pages fill. The returned
 * layout belongs to the column widget, so a caller gets the parent for its own widgets from
 * column->parentWidget() and adds its own gaps, as the layout has none.
 */
#include "features/auth/centred_column.h"

#include <QHBoxLayout>

namespace velto {

namespace {
constexpr int freeSpace = 24;
// Far above the side stretches, so the column takes the width first, up to its maximum.
constexpr int columnStretch = 1000;
} // namespace

CentredColumn makeCentredColumn(QWidget& parent, int maximumWidth) {
    auto* area = new QScrollArea(&parent);
    area->setFrameShape(QFrame::NoFrame);
    // Lets the content grow to the viewport, without which the stretches would have no room to
    // centre in.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);

    auto* content = new QWidget;
    auto* columnWidget = new QWidget(content);
    columnWidget->setMaximumWidth(maximumWidth);
    columnWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // In a viewport 1000 px wide with a maximum of 420, 952 px remain inside the margins; the
    // column takes 420 and each side 266.
    row->addWidget(columnWidget, columnStretch);
    row->addStretch(1);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(freeSpace, freeSpace, freeSpace, freeSpace);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    area->setWidget(content);

    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return {area, column};
}

QLabel* centredLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace velto
