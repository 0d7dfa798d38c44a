#pragma once

#include "core/date_time.h"
#include "domain/models/sales/sale.h"

#include <QString>

namespace velto::pervia {

// "+12%", "-8%" ("-0%" just below zero); without a base above zero: "sin base previa (ahora $…)", or
// "igual ($0.00)" when both are nothing.
QString delta(double current, double previous);
// The ticket number, else the first eight characters of the id in upper case.
QString saleLabel(const Sale& sale);
// A whole quantity without decimals, any other with two: 5, 2.50.
QString quantity(double qty);

} // namespace velto::pervia
