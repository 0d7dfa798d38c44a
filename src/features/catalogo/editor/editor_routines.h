#pragma once

#include <QDate>
#include <QString>
#include <optional>

class QFrame;
class QWidget;

namespace velto {

// What every card of the item editor reads and shows the same way.

// The text with every "," read as "." as a decimal number; the fallback when it is not one.
double editorNumber(const QString& text, double fallback = 0);
// The same, or none when the text is not a number.
std::optional<double> editorOptionalNumber(const QString& text);
// "05/03/2026".
QString editorDate(QDate day);
// A whole number without decimals ("12"), any other with two ("2.50").
QString qtyLabel(double qty);
// A card titled with its icon and title above `content`, which it takes.
QFrame* editorSection(const QString& title, const QString& icon, QWidget* content, QWidget* parent);

} // namespace velto
