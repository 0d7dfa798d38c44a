/*
 * Turns typed or stored text into numbers by matching the trimmed text against a whole-string
 * pattern first, so Qt's converters see only the forms the pattern admits.
 */
#include "core/decimal_text.h"

#include <QRegularExpression>

namespace velto {

std::optional<double> parseDecimalText(QStringView text) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    const QStringView trimmed = text.trimmed();
    if (!pattern.match(trimmed.toString()).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern admits one separator at most, so swapping the comma is enough: "12,5" becomes
    // "12.5" and reads as 12.5.
    const double value = trimmed.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<qint64> parseIntegerText(QStringView text) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?\\d+$"));
    const QStringView trimmed = text.trimmed();
    if (!pattern.match(trimmed.toString()).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace velto
