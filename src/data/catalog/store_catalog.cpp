#include "core/clock.h"
#include "data/store/velto_store.h"

namespace velto {

void VeltoStore::saveItem(const CatalogItem& item, const ItemSaveExtras& extras) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede guardar artículos"));
    const quarnel::Map map = item.toMap();
    const DateTime savedAt = now();
    std::optional<quarnel::Map> inventory;
    if (extras.hasInitialStock()) {
        // The stock picture the other devices take: what the article holds already plus what comes now.
        inventory = inventorySnapshot(item);
        quarnel::List lots = inventory->value(u"lots").toList();
        for (const StockLot& lot : extras.initialLots)
            lots.append(lot.toMap());
        quarnel::List serials = inventory->value(u"serials").toList();
        for (const StockSerial& serial : extras.initialSerials)
            serials.append(serial.toMap());
        inventory->insert(QStringLiteral("lots"), lots);
        inventory->insert(QStringLiteral("serials"), serials);
        inventory->insert(QStringLiteral("stock"), item.stock);
    }
    // The article, its list prices, its initial stock and their events stand or fall together.
    db().transaction([&](quarnel::Transaction& txn) {
        stores.items.record(item.id).put(txn, map);
        for (const PriceListEntry& entry : extras.savedPrices)
            stores.priceListEntries.record(entry.id).put(txn, entry.toMap());
        for (const QString& entryId : extras.deletedPriceEntryIds)
            stores.priceListEntries.record(entryId).deleteRecord(txn);
        for (const StockLot& lot : extras.initialLots)
            stores.stockLots.record(lot.id).put(txn, lot.toMap());
        for (const StockSerial& serial : extras.initialSerials)
            stores.stockSerials.record(serial.id).put(txn, serial.toMap());
        putOutboxInTxn(txn, savedAt, item.id, repeatableEventId(u"catalog", item.id), map,
                       QStringLiteral("catalog.saved"));
        if (inventory)
            putOutboxInTxn(txn, savedAt, item.id,
                           QStringLiteral("inventory-%1-%2").arg(item.id, uniqueMicros()), *inventory,
                           QStringLiteral("inventory.saved"));
    });
    trySyncOutbox();
    reload();
}

} // namespace velto
