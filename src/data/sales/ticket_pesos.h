#pragma once

#include "domain/models/sales/cart_line.h"

namespace velto {

// Refuses "Falta el tipo de cambio" unless the rate of pesos per dollar is above 0.
void requireUsdRate(double rate);

// A line's unit price and total in pesos at the ticket's rate. A dollar line needs a rate above 0;
// a peso line reads without one.
double unitMxn(const CartLine& line, double rate);
double totalMxn(const CartLine& line, double rate);

} // namespace velto
