/*
 * Replays the consumptions of a production batch against the current balances and reports those
 * that would leave too little stock. A running quantity per balance carries each result to the
 * next consumption.
 */
#include "data/customers/conflict_blockers.h"

#include "core/rounding.h"
#include "data/production/production_payload.h"
#include "data/stock/stock_tolerances.h"
#include "domain/models/stock/stock_movement.h"
#include "domain/units/quantity_format.h"

#include <QHash>
#include <QLocale>

namespace velto {

QStringList productionAcceptBlockersOf(const quarnel::Map& productionPayload,
                                       const std::vector<StockBalance>& balances) {
    const quarnel::List* movements = productionPayload.value(u"movements").listIf();
    if (!movements)
        return {};
    QHash<QString, double> working;
    for (const StockBalance& balance : balances)
        working.insert(balance.id, balance.qty);

    QStringList blockers;
    for (const quarnel::Value& entry : *movements) {
        const quarnel::Map* map = entry.mapIf();
        if (!map)
            continue;
        const StockMovement movement = StockMovement::fromMap(*map);
        if (movement.type != StockMovementType::productionConsume)
            continue;
        const QString key = productionBalanceKey(movement);
        // A balance not in the list starts at 0.
        const double before = working.value(key);
        const double after = before + movement.qty;
        // Stored even when blocked. From 5, two movements of -3 leave 2 and then -1, and a third
        // starts from -1.
        working.insert(key, after);
        // The test uses the unrounded quantity; rounding affects just the text. Passing the three
        // texts in one arg call keeps a "%2" inside an item name from being replaced.
        if (after < conflictNegativeTolerance)
            blockers.append(QStringLiteral("%1: quedaría %2 (hay %3)")
                                .arg(movement.itemName, formatQtyPlain(roundMoney(after)),
                                     formatQtyPlain(roundMoney(before))));
    }
    return blockers;
}

} // namespace velto
