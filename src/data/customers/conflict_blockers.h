#pragma once

#include "domain/models/stock/stock_balance.h"
#include "quarnel/api/value.h"

#include <QStringList>
#include <vector>

namespace velto {

// What accepting a set-aside production batch would drive below zero, given the balances as they
// stand: one "<article>: quedaría <after> (hay <before>)" per consumption that would, in payload
// order. Consumptions of one balance take from what the earlier ones left.
QStringList productionAcceptBlockersOf(const quarnel::Map& productionPayload,
                                       const std::vector<StockBalance>& balances);

} // namespace velto
