#pragma once

#include <QString>

class QLineEdit;

namespace velto {

// Lets through only digits, "." and ",", as the cash screens' amount fields take them.
void acceptCashAmountsOnly(QLineEdit& field);
// The amount a cash field holds: surrounding blanks removed, one "," or "." before the decimals
// (the shared parseDecimalText of core/decimal_text.h); anything that does not read, "" included, is 0.
double readCashAmount(const QString& text);
// Shows the currency's sign ("$", "US$") inside the field, before what is typed; called again it
// changes the sign.
void showCashPrefix(QLineEdit& field, const QString& prefix);

} // namespace velto
