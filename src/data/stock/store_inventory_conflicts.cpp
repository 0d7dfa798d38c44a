/*
 * Counts, saves and announces inventory conflicts, and reads balances back from the database.
 */
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

qsizetype VeltoStore::openInventoryConflictCount() const {
    return std::ranges::count_if(current.lists.inventoryConflicts, &InventoryConflict::isOpen);
}

void VeltoStore::persistInventoryConflict(const InventoryConflict& conflict, bool enqueue) {
    const quarnel::Map map = conflict.toMap();
    stores.inventoryConflicts.record(conflict.id).put(db(), map);
    if (!enqueue)
        return;
    // The event type follows the conflict's state at this moment, so a decision must be set on it
    // before the call.
    const QString type = conflict.isOpen() ? QStringLiteral("inventory_conflict.saved")
                                           : QStringLiteral("inventory_conflict.resolved");
    enqueueSyncEvent(conflict.id, repeatableEventId(type, conflict.id), map, type);
}

std::optional<quarnel::Map> VeltoStore::productionPayloadOf(const InventoryConflict& conflict) {
    // A missing payload and one that is not a map both give none.
    if (const quarnel::Map* payload = conflict.payload.value(u"productionPayload").mapIf())
        return *payload;
    return std::nullopt;
}

void VeltoStore::refreshBalancesFromDb() {
    reloadLists({{stores.stockBalances.name(), unknownRevision}});
    // The index holds positions in the list just replaced, so it must be rebuilt after the reload.
    stockIndex.rebuild(current.lists);
}

} // namespace velto
