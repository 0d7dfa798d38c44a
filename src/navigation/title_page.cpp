/*
 * Lays out one heading above empty space, for a screen that has only its title to show.
 */
#include "navigation/title_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto {

TitlePage::TitlePage(const QString& title, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("titlePage"));
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("titlePageHeading"));
    heading->setProperty("veltoRole", QStringLiteral("pageTitle"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(heading);
    // The stretch takes the spare height, which keeps the heading at the top.
    layout->addStretch(1);
}

} // namespace velto
