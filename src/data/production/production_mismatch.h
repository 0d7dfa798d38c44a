#pragma once

#include "domain/enums/inventory_conflict_enums.h"
#include "domain/models/stock/stock_movement.h"
#include "quarnel/api/value.h"

#include <QHash>
#include <optional>
#include <utility>
#include <vector>

namespace velto {

// The balances another device saw before its change, in the order it sent them: key and quantity.
using ExpectedBalances = std::vector<std::pair<QString, double>>;

// The "expectedBalancesBefore" of a remote payload: a null quantity counts as 0, no map as none.
// UnreadableRemoteRecord when a quantity is not a number.
ExpectedBalances expectedBalancesOf(const quarnel::Map& payload);

// Where a remote production batch does not fit the local stock.
struct ProductionMismatch {
    InventoryConflictKind kind = InventoryConflictKind::baseChanged;
    // The movement that does not fit and the balance it draws on.
    StockMovement movement{};
    QString balanceKey{};
    // The local balance before the batch, and the one the sender saw (the local one when it sent none).
    double localQty = 0;
    double expectedQty = 0;
    // What the batch changes that balance by, up to and including this movement.
    double operationQty = 0;
};

// The first consumption of a remote batch that does not fit the local balances (keyed by balance id):
// a balance other than the one the sender saw, or one the batch would leave below zero. The
// consumptions of one balance draw on it one after another, in cents, as the apply takes them, so a
// batch without a mismatch can be applied. Unreadable movements raise UnreadableRemoteRecord.
std::optional<ProductionMismatch> productionMismatch(const quarnel::Map& payload,
                                                     const QHash<QString, double>& localBalances);

// The movement that leaves its balance lowest among those the apply moves balances with, as a
// shortage: the one to blame when the apply refuses the batch. None when no movement moves a balance.
std::optional<ProductionMismatch> productionShortfall(const quarnel::Map& payload,
                                                      const QHash<QString, double>& localBalances);

} // namespace velto
