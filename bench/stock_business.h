#pragma once

#include "quarnel/api/database.h"

#include <QString>

namespace bench {

// "art-0000042": the id of the n-th article of a business written by fillStockBusiness.
QString stockItemId(qint64 n);

// Writes a retail business at one point-of-sale place "wh_main"/"loc_main" (and a second warehouse):
// every tenth article keeps lots (half of them perishable) with the balance they add up to, every fiftieth
// is a bundle of the two before it, the rest keep balances; then the stock movements, spread over the
// articles.
void fillStockBusiness(quarnel::Database& db, int itemCount, int movementCount);

} // namespace bench
