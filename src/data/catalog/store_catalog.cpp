#include "core/clock.h"
#include "data/store/velto_store.h"

namespace velto {

void VeltoStore::saveItem(const CatalogItem& item, const ItemListPrices& listPrices) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede guardar artículos"));
    const quarnel::Map map = item.toMap();
    const DateTime savedAt = now();
    // The article, its list prices and its event stand or fall together.
    db().transaction([&](quarnel::Transaction& txn) {
        stores.items.record(item.id).put(txn, map);
        for (const PriceListEntry& entry : listPrices.saved)
            stores.priceListEntries.record(entry.id).put(txn, entry.toMap());
        for (const QString& entryId : listPrices.deletedEntryIds)
            stores.priceListEntries.record(entryId).deleteRecord(txn);
        putOutboxInTxn(txn, savedAt, item.id, repeatableEventId(u"catalog", item.id), map,
                       QStringLiteral("catalog.saved"));
    });
    trySyncOutbox();
    reload();
}

} // namespace velto
