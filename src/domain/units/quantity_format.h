#pragma once

#include "domain/units/unit_labels.h"

#include <QString>

namespace velto {

// The quantity text of replenishment, recipe availability and assistant answers: a whole number
// without decimals ("12", "-3"), anything else with at most three decimals ("2.5", "0.333").
QString formatQtyPlain(double qty);
// formatQtyPlain and the unit after it, singular or plural as the number reads: "1 pieza", "9 piezas".
QString formatQtyWithUnit(double qty, const QString& unitCode, const UnitLabels& labels);
// The same with at most `maxDecimals` decimals, trailing zeros dropped.
QString formatQuantity(double qty, int maxDecimals);
// The quantity text of reports and of the assistant's rules: a whole number without decimals ("2",
// "-3"), anything else (not-a-number and infinities too) with exactly two decimals ("2.50", "0.33").
QString formatQtyTwoPlaces(double qty);

} // namespace velto
