/*
 * Builds two pieces of a form: a card that already carries its heading, and a row for a pair of
 * fields. The caller adds fields to the column handed back by formCard(), where they follow the
 * heading, spaced by the same gap that formPairRow() puts between its two.
 */
#include "widgets/forms/form_card.h"

#include "theme/velto_theme.h"
#include "widgets/icon_glyph.h"
#include "widgets/responsive_form_row.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int formFieldGap = 10;

} // namespace

QFrame* formCard(const QString& title, const QString& icon, QWidget* parent, QVBoxLayout*& column) {
    auto* card = new QFrame(parent);
    card->setProperty("veltoRole", QStringLiteral("card"));
    // Passing the card to the constructor also installs the column as its layout.
    column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(formFieldGap);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(new IconGlyph(icon, 22, primaryTone, card));
    auto* label = new QLabel(title, card);
    label->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    heading->addWidget(label, 1);
    column->addLayout(heading);
    return card;
}

QWidget* formPairRow(QWidget* first, QWidget* second, QWidget* parent) {
    auto* row = new ResponsiveFormRow(Qt::AlignTop, parent);
    row->addField(first, 1);
    row->addGap(formFieldGap);
    row->addField(second, 1);
    return row;
}

} // namespace velto
