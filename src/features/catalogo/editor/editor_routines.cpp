/*
 * Small helpers the editor cards share: reading typed numbers, formatting dates and quantities,
 * and wrapping a card's content in a titled frame.
 */
#include "features/catalogo/editor/editor_routines.h"

#include "core/decimal_text.h"
#include "domain/units/quantity_format.h"
#include "widgets/icon_glyph.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

std::optional<double> editorOptionalNumber(const QString& text) {
    // Works on a copy, so the caller's text keeps its comma. Each comma becomes a point: "2,5"
    // reads as 2.5 and "1,234" as 1.234, not as a thousand.
    QString read = text;
    read.replace(QLatin1Char(','), QLatin1Char('.'));
    return parseDecimalText(read);
}

double editorNumber(const QString& text, double fallback) {
    return editorOptionalNumber(text).value_or(fallback);
}

QString editorDate(QDate day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

QString qtyLabel(double qty) {
    return formatQtyTwoPlaces(qty);
}

QFrame* editorSection(const QString& title, const QString& icon, QWidget* content, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* heading = new QLabel(title, card);
    heading->setProperty("veltoRole", QStringLiteral("sectionTitle"));
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(new IconGlyph(icon, 22, primaryTone, card));
    titleRow->addWidget(heading, 1);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 18);
    column->setSpacing(12);
    column->addLayout(titleRow);
    // The card takes ownership of the content here, so callers may build it without a parent.
    content->setParent(card);
    column->addWidget(content);
    return card;
}

} // namespace velto
