#pragma once

#include <cmath>

namespace velto {

// Money to cents: times 100, nearest whole number with halves away from zero, divided by 100.
// Plain double arithmetic on purpose: 1.005 gives 1.0 because 100.49999... rounds down.
inline double roundMoney(double amount) {
    return std::round(amount * 100.0) / 100.0;
}

// Quantities kept after a unit conversion or a replenishment computation: six decimals.
inline double roundQuantity(double quantity) {
    return std::round(quantity * 1e6) / 1e6;
}

// Quantities and factors are compared with this tolerance where the rules say so.
inline constexpr double quantityTolerance = 1e-9;

} // namespace velto
