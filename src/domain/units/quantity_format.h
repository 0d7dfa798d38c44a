#pragma once

#include <QString>

namespace velto {

// The quantity text of replenishment, recipe availability and assistant answers: a whole number
// without decimals ("12", "-3"), anything else with at most three decimals ("2.5", "0.333").
QString formatQtyPlain(double qty);
// The same with at most `maxDecimals` decimals, trailing zeros dropped.
QString formatQuantity(double qty, int maxDecimals);

} // namespace velto
