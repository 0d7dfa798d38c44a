#pragma once

#include "domain/models/sales/sale.h"

namespace velto {

// A line's amount (quantity × unit price) in pesos: as it stands on a peso ticket, at the ticket's own
// rate on a dollar ticket, rounded to cents (the rule that gives the ticket's peso total).
double linePesoAmount(const Sale& sale, const SaleLine& line);
// The same, negative on a return, so sums over tickets net the returns out.
double signedLinePesoAmount(const Sale& sale, const SaleLine& line);
// The line's quantity, negative on a return.
double signedLineQuantity(const Sale& sale, const SaleLine& line);

} // namespace velto
