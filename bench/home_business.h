#pragma once

#include "quarnel/api/database.h"

namespace bench {

// Writes `saleCount` paid tickets, ten of them made on `today` and the rest on the days before it,
// and `customerCount` customers (every twentieth a prospect) with phones.
void fillSalesAndCustomers(quarnel::Database& db, QDate today, int saleCount, int customerCount);

} // namespace bench
