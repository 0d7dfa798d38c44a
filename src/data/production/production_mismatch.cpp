/*
 * Checks a remote batch against the local balances without changing them. Both searches read the
 * expected balances and the movements from the payload, then replay the movements on a
 * RunningBalances, which remembers how far the batch has drawn on a balance. productionMismatch
 * stops at the first consumption that does not fit, while productionShortfall goes through the
 * whole batch and keeps the lowest point. Both return the same structure, so a caller can treat
 * either as the reason for a conflict.
 */
#include "data/production/production_mismatch.h"

#include "core/rounding.h"
#include "data/production/production_payload.h"
#include "data/stock/stock_tolerances.h"
#include "data/sync/remote_change.h"
#include "domain/models/stock/stock_balance.h"

#include <cmath>

namespace velto {

namespace {

QHash<QString, double> expectationsByKey(const quarnel::Map& payload) {
    QHash<QString, double> byKey;
    for (const auto& [key, qty] : expectedBalancesOf(payload))
        byKey.insert(key, qty);
    return byKey;
}

// One balance as the movements of a batch draw on it.
struct Draw {
    // Where the balance ends, in cents like a stored balance.
    double after = 0;
    // The batch's change to it so far.
    double change = 0;
};

// The local balances as the movements of one batch move them, one after another.
class RunningBalances {
public:
    explicit RunningBalances(const QHash<QString, double>& local)
        : local(local) {}

    // A balance this device does not hold counts as 0.
    double localOf(const QString& key) const { return local.value(key); }

    // The first move of a key starts from the local balance, later ones from the previous result.
    // With 5 held, moves of -3 and -4 end at 2 and then -2, with changes of -3 and -7.
    Draw move(const QString& key, double qty) {
        const Draw before = drawn.value(key, Draw{.after = localOf(key), .change = 0});
        const Draw next{.after = roundMoney(before.after + qty), .change = before.change + qty};
        drawn.insert(key, next);
        return next;
    }

private:
    // Held by reference: the hash passed in must outlive this object.
    const QHash<QString, double>& local;
    QHash<QString, Draw> drawn;
};

} // namespace

ExpectedBalances expectedBalancesOf(const quarnel::Map& payload) {
    ExpectedBalances expected;
    const quarnel::Map* map = payload.value(u"expectedBalancesBefore").mapIf();
    if (map == nullptr)
        return expected;
    for (const auto& [key, qty] : *map) {
        // Null passes and becomes 0 below; text or another type refuses the whole payload.
        if (!qty.isNull() && !qty.isNumber())
            throw UnreadableRemoteRecord();
        expected.emplace_back(key, qty.isNumber() ? qty.toDouble() : 0.0);
    }
    return expected;
}

std::optional<ProductionMismatch> productionMismatch(const quarnel::Map& payload,
                                                     const QHash<QString, double>& localBalances) {
    const QHash<QString, double> expectations = expectationsByKey(payload);
    RunningBalances running(localBalances);
    for (const StockMovement& movement : payloadRecordsOf<StockMovement>(payload.value(u"movements"))) {
        if (movement.type != StockMovementType::productionConsume)
            continue;
        const QString key = productionBalanceKey(movement);
        const double local = running.localOf(key);
        // Without a sent quantity the local one stands in, so the base cannot differ and a
        // negative result remains as the sole cause.
        const double expected = expectations.value(key, local);
        const Draw draw = running.move(key, movement.qty);
        // Compares the balance before the batch, not the running one; otherwise a second
        // consumption of the same balance would look like a changed base.
        const bool baseDiffers = std::abs(local - expected) > matchTolerance;
        const bool goesNegative = draw.after < -matchTolerance;
        if (!baseDiffers && !goesNegative)
            continue;
        // Take a movement of -3 and differences well beyond the tolerance. Local 2 and expected 2
        // end at -1: wouldGoNegative. Local 2 and expected 5 also end at -1, but on another base:
        // concurrentConsume. Local 4 and expected 5 end at 1: baseChanged.
        const InventoryConflictKind kind = !baseDiffers   ? InventoryConflictKind::wouldGoNegative
                                           : goesNegative ? InventoryConflictKind::concurrentConsume
                                                          : InventoryConflictKind::baseChanged;
        return ProductionMismatch{.kind = kind,
                                  .movement = movement,
                                  .balanceKey = key,
                                  .localQty = local,
                                  .expectedQty = expected,
                                  .operationQty = draw.change};
    }
    return std::nullopt;
}

std::optional<ProductionMismatch> productionShortfall(const quarnel::Map& payload,
                                                      const QHash<QString, double>& localBalances) {
    const QHash<QString, double> expectations = expectationsByKey(payload);
    RunningBalances running(localBalances);
    std::optional<ProductionMismatch> lowest;
    double lowestAfter = 0;
    for (const StockMovement& movement : payloadRecordsOf<StockMovement>(payload.value(u"movements"))) {
        if (!movesProductionBalance(movement))
            continue;
        const QString key = productionBalanceKey(movement);
        const double local = running.localOf(key);
        // Moved before the comparison, so a movement that is not the lowest still counts for those
        // after it.
        const Draw draw = running.move(key, movement.qty);
        // On a tie the earlier movement stays.
        if (lowest && draw.after >= lowestAfter)
            continue;
        lowestAfter = draw.after;
        lowest = ProductionMismatch{.kind = InventoryConflictKind::wouldGoNegative,
                                    .movement = movement,
                                    .balanceKey = key,
                                    .localQty = local,
                                    .expectedQty = expectations.value(key, local),
                                    .operationQty = draw.change};
    }
    return lowest;
}

} // namespace velto
