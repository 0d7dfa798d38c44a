#pragma once

#include <QStringView>
#include <optional>

namespace velto {

// A decimal number as people type it and settings store it: an optional sign, digits, and a comma or
// a point before the decimals; blanks around it are ignored. Exponents, "nan", "inf", group
// separators and anything else give none.
std::optional<double> parseDecimalText(QStringView text);
// A whole number: an optional sign and digits only; none when it does not fit 64 bits.
std::optional<qint64> parseIntegerText(QStringView text);

} // namespace velto
