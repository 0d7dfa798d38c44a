/*
 * Saves price lists and saves or deletes their entries for a signed-in administrator. Each method
 * checks the role before it touches the database, makes its single write directly there, and then
 * reloads the store so the lists in memory follow what was written.
 */
#include "data/store/velto_store.h"

namespace velto {

namespace {

const QString adminOnly = QStringLiteral("Solo el admin configura listas de precios");

} // namespace

// Price lists are this device's own data: their writes queue no event.

void VeltoStore::savePriceList(const PriceList& list) {
    if (!signedInAdmin())
        throw StateError(adminOnly);
    stores.priceLists.record(list.id).put(db(), list.toMap());
    reload();
}

void VeltoStore::savePriceListEntry(const PriceListEntry& entry) {
    if (!signedInAdmin())
        throw StateError(adminOnly);
    stores.priceListEntries.record(entry.id).put(db(), entry.toMap());
    reload();
}

void VeltoStore::deletePriceListEntry(const QString& entryId) {
    if (!signedInAdmin())
        throw StateError(adminOnly);
    stores.priceListEntries.record(entryId).deleteRecord(db());
    reload();
}

} // namespace velto
