#include "core/clock.h"
#include "core/ids.h"
#include "data/catalog/held_stock.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

// The lots and serials of a new article lie where its opening balance does.
template <typename Record> void placeAt(std::vector<Record>& records, const StockPlace& place) {
    for (Record& record : records) {
        record.warehouseId = place.warehouseId;
        record.locationId = place.locationId.isEmpty() ? std::nullopt : std::optional(place.locationId);
    }
}

// One opening movement for the initial quantity, or one for each initial lot and serial.
std::vector<StockMovement> openingMovements(const StockMovement& opening, const ItemSaveExtras& extras) {
    std::vector<StockMovement> movements;
    const auto add = [&](double qty) -> StockMovement& {
        StockMovement& movement = movements.emplace_back(opening);
        movement.id = QStringLiteral("mv_") + newUuid();
        movement.qty = qty;
        return movement;
    };
    if (extras.initialStock > 0)
        add(extras.initialStock);
    for (const StockLot& lot : extras.initialLots) {
        StockMovement& movement = add(lot.qty);
        movement.lotId = lot.id;
        movement.lotCode = lot.code;
    }
    for (const StockSerial& serial : extras.initialSerials) {
        StockMovement& movement = add(1);
        movement.serialId = serial.id;
        movement.serial = serial.serial;
    }
    return movements;
}

double openingQty(const ItemSaveExtras& extras) {
    double qty = extras.initialStock;
    for (const StockLot& lot : extras.initialLots)
        qty += lot.qty;
    return qty + double(extras.initialSerials.size());
}

} // namespace

void VeltoStore::saveItem(const CatalogItem& item, const ItemSaveExtras& given) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede guardar artículos"));
    const quarnel::Map map = item.toMap();
    const DateTime savedAt = now();
    ItemSaveExtras extras = given;
    // The initial stock is a balance at the point of sale from the start, so every place-based figure
    // (the till, the warehouses, the reports, the assistant) counts it at once.
    std::optional<StockPlace> place;
    std::vector<StockMovement> openings;
    // A loose quantity of a lot or serial article would be stock no lot or serial holds.
    if (extras.initialStock > 0 && (item.stockMode == StockMode::lot || item.stockMode == StockMode::serial))
        throw StateError(QStringLiteral("Un artículo por lote o serie empieza con sus lotes o series, no con "
                                        "una cantidad suelta."));
    // Stock held under one mode would be counted by no other: lots and serials would appear or vanish
    // beside the balances. The mode changes, either way, only once the article holds nothing.
    if (const CatalogItem* stored = itemById(item.id); stored && stored->stockMode != item.stockMode) {
        if (const QStringList held = heldStockTexts(current.lists, *stored); !held.isEmpty())
            throw StateError(QStringLiteral("%1 tiene existencias: para cambiar su control de inventario, "
                                            "déjalo primero en cero con ajustes en Almacén (%2).")
                                 .arg(stored->name, held.join(QStringLiteral("; "))));
    }
    if (extras.hasInitialStock()) {
        ensureDefaultWarehouse();
        place = requirePosLocation();
        placeAt(extras.initialLots, *place);
        placeAt(extras.initialSerials, *place);
        openings = openingMovements(openingMovement(item, *place, 0, savedAt), extras);
    }
    // The article, its list prices, its initial stock and their events stand or fall together.
    writeStockChange([&](quarnel::Transaction& txn) {
        stores.items.record(item.id).put(txn, map);
        for (const PriceListEntry& entry : extras.savedPrices)
            stores.priceListEntries.record(entry.id).put(txn, entry.toMap());
        for (const QString& entryId : extras.deletedPriceEntryIds)
            stores.priceListEntries.record(entryId).deleteRecord(txn);
        for (const StockLot& lot : extras.initialLots)
            stores.stockLots.record(lot.id).put(txn, lot.toMap());
        for (const StockSerial& serial : extras.initialSerials)
            stores.stockSerials.record(serial.id).put(txn, serial.toMap());
        if (place)
            applyBalanceDeltaInTxn(txn, item.id, *place, openingQty(extras));
        for (const StockMovement& movement : openings)
            putStockMovementInTxn(txn, movement);
        putOutboxInTxn(txn, savedAt, item.id, repeatableEventId(u"catalog", item.id), map,
                       QStringLiteral("catalog.saved"));
        if (extras.initialLots.empty() && extras.initialSerials.empty())
            return;
        // The stock picture the other devices take: what the article holds already plus what comes now.
        quarnel::Map inventory = inventorySnapshot(item);
        quarnel::List lots = inventory.value(u"lots").toList();
        for (const StockLot& lot : extras.initialLots)
            lots.append(lot.toMap());
        quarnel::List serials = inventory.value(u"serials").toList();
        for (const StockSerial& serial : extras.initialSerials)
            serials.append(serial.toMap());
        inventory.insert(QStringLiteral("lots"), lots);
        inventory.insert(QStringLiteral("serials"), serials);
        inventory.insert(QStringLiteral("stock"), item.stock);
        putOutboxInTxn(txn, savedAt, item.id, QStringLiteral("inventory-%1-%2").arg(item.id, uniqueMicros()),
                       inventory, QStringLiteral("inventory.saved"));
    });
    reload();
}

} // namespace velto
