#pragma once

#include "support/map_fixtures.h"
#include "support/store_fixtures.h"
#include "support/sync_samples.h"

#include <QList>

// Production batches of another till, as it sends them, over a small bakery's stock.
namespace velto::test {

// A line of a recipe: so much of an item, in a unit.
inline RecipeLine recipeLine(const QString& itemId, const QString& name, double qty, const QString& unit) {
    return RecipeLine{.itemId = itemId, .name = name, .qty = qty, .unit = unit};
}

// The day the production tests plan and cost their batches on.
inline const DateTime productionDay = DateTime::local(2026, 3, 2, 9, 30);

inline const QString flourKey = QStringLiteral("flour|wh_main|loc_main");
inline const QString breadKey = QStringLiteral("bread|wh_main|loc_main");

inline quarnel::Map stockBalanceAt(const QString& itemId, double qty) {
    return StockBalance{
        .id = StockBalance::keyFor(itemId, QStringLiteral("wh_main"), QStringLiteral("loc_main")),
        .itemId = itemId,
        .warehouseId = QStringLiteral("wh_main"),
        .locationId = QStringLiteral("loc_main"),
        .qty = qty,
        .negativeException = false}
        .toMap();
}

inline quarnel::Map
productionMovement(const QString& id, StockMovementType type, const QString& itemId, double qty,
                   const std::optional<QString>& warehouseId = QStringLiteral("wh_main")) {
    StockMovement record;
    record.id = id;
    record.createdAt = syncMoment;
    record.type = type;
    record.itemId = itemId;
    record.itemName = itemId == QStringLiteral("flour") ? QStringLiteral("Harina") : QStringLiteral("Pan");
    record.qty = qty;
    record.warehouseId = warehouseId;
    record.warehouseName = QStringLiteral("Bodega principal");
    record.locationId = QStringLiteral("loc_main");
    record.locationName = QStringLiteral("General");
    return record.toMap();
}

// Another till made 6 bread with one finished lot, taking flour once per entry of `flourTaken`
// after it saw `flourBefore` flour at the default place.
inline quarnel::Map remoteBatch(const QString& batchId, const QList<double>& flourTaken, double flourBefore) {
    ProductionBatch batch;
    batch.id = batchId;
    batch.finishedItemId = QStringLiteral("bread");
    batch.finishedItemName = QStringLiteral("Pan");
    batch.plannedQty = 6;
    batch.actualQty = 6;
    batch.createdAt = syncMoment;
    batch.userId = QStringLiteral("u-baker");
    batch.userName = QStringLiteral("Panadero");
    StockLot lot;
    lot.id = QStringLiteral("lot-") + batchId;
    lot.itemId = QStringLiteral("bread");
    lot.code = QStringLiteral("PAN-") + batchId;
    lot.qty = 6;
    quarnel::List movements;
    for (qsizetype index = 0; index < flourTaken.size(); ++index) {
        movements.append(productionMovement(batchId + QStringLiteral("-c") + QString::number(index),
                                            StockMovementType::productionConsume, QStringLiteral("flour"),
                                            -flourTaken[index]));
    }
    movements.append(productionMovement(batchId + QStringLiteral("-o"), StockMovementType::productionOutput,
                                        QStringLiteral("bread"), 6));
    quarnel::Map payload = batch.toMap();
    payload.insert("finishedLot", lot.toMap());
    payload.insert("finishedSerials", quarnel::List());
    payload.insert("movements", movements);
    payload.insert("sourceDeviceId", "other-till-0001");
    payload.insert("sourceLabel", "Caja other-ti");
    payload.insert("expectedBalancesBefore", quarnel::Map{{flourKey, flourBefore}});
    return payload;
}

// Flour and bread at the default place; no bread balance when `bread` is none.
inline TestStore& bakery(StoreFixture& fixture, double flour, std::optional<double> bread = std::nullopt) {
    TestStore& store = fixture.start();
    fixture.put("items", "flour", with(sampleRecord<CatalogItem>("flour"), "name", "Harina"));
    fixture.put("items", "bread", with(sampleRecord<CatalogItem>("bread"), "name", "Pan"));
    fixture.put("stock_balances", flourKey, stockBalanceAt("flour", flour));
    if (bread)
        fixture.put("stock_balances", breadKey, stockBalanceAt("bread", *bread));
    fixture.clearOutbox();
    store.reload();
    return store;
}

// The stored quantity under that balance key; none when there is no balance.
inline std::optional<double> storedBalance(const StoreFixture& fixture, const QString& key) {
    const std::optional<quarnel::Map> balance = fixture.get("stock_balances", key);
    return balance ? std::optional(balance->value(u"qty").toDouble()) : std::nullopt;
}

inline RemoteChange productionChange(const QString& batchId, const quarnel::Map& payload) {
    return RemoteChange{.type = QStringLiteral("production.saved"),
                        .entityId = batchId,
                        .eventId = QStringLiteral("production-") + batchId,
                        .payload = payload};
}

} // namespace velto::test
