#pragma once

#include "domain/models/sales/sale.h"

#include <vector>

namespace velto {

// What returning these lines of the ticket gives back, in the ticket's currency, rounded to cents: each
// unit at its share of what the ticket was paid, so its discounts and redeemed points stay kept.
double returnRefund(const Sale& source, const std::vector<SaleLine>& lines);

// The same lines with each unit priced at what was paid for it.
std::vector<SaleLine> atPaidPrices(const Sale& source, std::vector<SaleLine> lines);

} // namespace velto
