/*
 * Tests what a started store does with an "inventory.saved" change pulled from another device. The
 * tests store the same stock for two articles, build a snapshot payload for one of them, hand it
 * to applyRemoteChange and then read the stores directly. The balance the sender expected to find
 * decides the outcome: if it equals the local one the snapshot replaces the article's stock,
 * otherwise it is kept as a pending conflict. Snapshots already known here and snapshots that do
 * not read leave the stock as it was.
 */
#include "core/clock.h"
#include "data/remote_change.h"
#include "support/map_fixtures.h"
#include "support/store_fixtures.h"
#include "support/sync_samples.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::sampleRecord;
using test::StoreFixture;
using test::with;

namespace {

// Must match what StockBalance::keyFor builds for i-1 at wh_main and loc_main, because stockHere
// stores the row under that key while the snapshot and the checks use this constant.
const QString balanceKey = QStringLiteral("i-1|wh_main|loc_main");

// Going through StockBalance and toMap gives the same map form for stored rows, payloads and
// expectations, so the tests can compare whole balances instead of single fields.
quarnel::Map balance(const QString& itemId, double qty) {
    StockBalance record;
    record.id = StockBalance::keyFor(itemId, QStringLiteral("wh_main"), QStringLiteral("loc_main"));
    record.itemId = itemId;
    record.warehouseId = QStringLiteral("wh_main");
    record.locationId = QStringLiteral("loc_main");
    record.qty = qty;
    return record.toMap();
}

// The code follows from the id, so "l-new" gets "L-NEW" and lots with different ids here do not
// share a code.
quarnel::Map lot(const QString& id, const QString& itemId, double qty) {
    StockLot record;
    record.id = id;
    record.itemId = itemId;
    record.code = id.toUpper();
    record.qty = qty;
    return record.toMap();
}

quarnel::Map serial(const QString& id, const QString& itemId) {
    StockSerial record;
    record.id = id;
    record.itemId = itemId;
    record.serial = id.toUpper();
    return record.toMap();
}

// Another till's stock of article i-1 after it sold 2 of the 5 it believed were there.
quarnel::Map snapshot(double expectedBefore) {
    // Stock, lots, serials and balances all describe the state after the sale, so they stay at 3.
    // Only the expected balance varies: 5.0 agrees with what stockHere stores, 4.0 does not.
    return quarnel::Map{{"itemId", "i-1"},
                        {"sourceDeviceId", "other-till"},
                        {"sourceLabel", "Caja other-ti"},
                        {"expectedBalancesBefore", quarnel::Map{{balanceKey, expectedBefore}}},
                        {"stock", 3.0},
                        {"lots", quarnel::List{lot("l-new", "i-1", 3.0)}},
                        {"serials", quarnel::List{serial("s-new", "i-1")}},
                        {"balances", quarnel::List{balance("i-1", 3.0)}}};
}

// Article i-1 with 5 in stock at the default place, one lot and one serial; article i-2 beside it.
void stockHere(const StoreFixture& fixture) {
    // The second article is the control: a replacement that reached beyond i-1 would show up in
    // its balance, lot or serial.
    for (const QString& itemId : {QStringLiteral("i-1"), QStringLiteral("i-2")}) {
        fixture.put(QStringLiteral("items"), itemId, with(sampleRecord<CatalogItem>(itemId), "stock", 5.0));
        fixture.put(QStringLiteral("stock_balances"), StockBalance::keyFor(itemId, "wh_main", "loc_main"),
                    balance(itemId, 5.0));
        fixture.put(QStringLiteral("stock_lots"), "l-" + itemId, lot("l-" + itemId, itemId, 5.0));
        fixture.put(QStringLiteral("stock_serials"), "s-" + itemId, serial("s-" + itemId, itemId));
    }
}

// Keys come back in the order find yields them, and the expected lists in the tests are written in
// ascending key order to match.
QStringList keysOf(const StoreFixture& fixture, const QString& storeName) {
    QStringList keys;
    for (const auto& snapshot : fixture.storeRef(storeName).find(*fixture.data.db))
        keys.append(snapshot.key().toText());
    return keys;
}

// The type, entity and event ids set here reappear word for word in the warning that the
// unreadable snapshot test expects.
RemoteChange inventoryChange(const quarnel::Map& payload) {
    return RemoteChange{.type = QStringLiteral("inventory.saved"),
                        .entityId = QStringLiteral("i-1"),
                        .eventId = "ev-1",
                        .payload = payload};
}

} // namespace

class SyncInventoryTest : public QObject {
    Q_OBJECT

private slots:
    void aSnapshotMadeFromTheSameStockReplacesTheArticlesStock() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        stockHere(fixture);
        // True does not mean that stock was replaced: a snapshot set aside as a conflict and one
        // already known here return true as well. Of the cases tested here, only the unreadable
        // one returns false.
        QVERIFY(store.applyRemoteChange(inventoryChange(snapshot(5.0))));

        QCOMPARE(fixture.get("items", "i-1")->value(u"stock"), quarnel::Value(3.0));
        QCOMPARE(fixture.get("items", "i-2")->value(u"stock"), quarnel::Value(5.0));
        // The old lot l-i-1 is gone rather than kept beside l-new, so the snapshot's list replaces
        // the article's lots instead of being merged into them.
        QCOMPARE(keysOf(fixture, "stock_lots"), (QStringList{"l-i-2", "l-new"}));
        QCOMPARE(keysOf(fixture, "stock_serials"), (QStringList{"s-i-2", "s-new"}));
        QCOMPARE(fixture.get("stock_balances", balanceKey), std::optional(balance("i-1", 3.0)));
        QCOMPARE(fixture.get("stock_balances", "i-2|wh_main|loc_main"), std::optional(balance("i-2", 5.0)));
        QCOMPARE(fixture.storeRef("inventory_conflicts").count(*fixture.data.db), 0);
    }

    void aSnapshotFromAnotherStockIsSetAsideAsAConflict() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        stockHere(fixture);
        // The clock is fixed because the outbox event id checked below ends in a number that has
        // to be the same on each run.
        const ScopedNow fixedNow(test::syncMoment);
        // The sender believed 4 were here while the stored balance is 5, so applying its result of
        // 3 would overwrite a movement it did not know about.
        const quarnel::Map payload = snapshot(4.0);
        QVERIFY(store.applyRemoteChange(inventoryChange(payload)));

        QCOMPARE(fixture.get("stock_balances", balanceKey), std::optional(balance("i-1", 5.0)));
        QCOMPARE(keysOf(fixture, "stock_lots"), (QStringList{"l-i-1", "l-i-2"}));
        const auto conflicts = fixture.storeRef("inventory_conflicts").find(*fixture.data.db);
        QCOMPARE(conflicts.size(), std::size_t(1));
        // The conflict's id is not known beforehand, so the single row is read back and its id is
        // used to build the key of the outbox event.
        const InventoryConflict conflict = InventoryConflict::fromMap(conflicts.front().value());
        QCOMPARE(conflict.status, InventoryConflictStatus::pending);
        QCOMPARE(conflict.itemId, QStringLiteral("i-1"));
        QCOMPARE(conflict.operationType, QStringLiteral("inventory.saved"));
        QCOMPARE(conflict.sourceDeviceId, QStringLiteral("other-till"));
        QCOMPARE(conflict.localQty, 5.0);
        QCOMPARE(conflict.expectedQtyBefore, 4.0);
        // The payload is kept whole, so the conflict still holds the lots, serials and balances
        // that were not applied.
        QCOMPARE(conflict.payload, payload);

        const QString eventId = "inventory_conflict.saved-" + conflict.id + "-1765000000123456";
        const std::optional<quarnel::Map> event = fixture.get("outbox", eventId);
        QVERIFY(event);
        QCOMPARE(event->value(u"type"), quarnel::Value("inventory_conflict.saved"));
        // The queued event carries the complete conflict row, not just its id.
        QCOMPARE(event->value(u"payload"), quarnel::Value(conflicts.front().value()));
    }

    void snapshotsAlreadyKnownHereChangeNothing_data() {
        QTest::addColumn<QString>("sourceDevice");
        QTest::addColumn<QString>("batchId");
        // An empty source device stands for this store's own id, which the test body can only fill
        // in once the store has started.
        QTest::newRow("this device's own") << QString() << QString();
        QTest::newRow("of a batch stored here") << QStringLiteral("other-till") << QStringLiteral("b-1");
    }
    void snapshotsAlreadyKnownHereChangeNothing() {
        QFETCH(QString, sourceDevice);
        QFETCH(QString, batchId);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        stockHere(fixture);
        fixture.put("production_batches", "b-1", sampleRecord<ProductionBatch>("b-1"));
        // The expected balance of 5.0 matches the local one, so the snapshot would be applied and
        // bring the stock down to 3 if it were not recognised as known.
        quarnel::Map payload = snapshot(5.0);
        payload.insert("sourceDeviceId", sourceDevice.isEmpty() ? store.settings().deviceId : sourceDevice);
        if (!batchId.isEmpty())
            payload.insert("productionBatchId", batchId);

        QVERIFY(store.applyRemoteChange(inventoryChange(payload)));
        QCOMPARE(fixture.get("stock_balances", balanceKey), std::optional(balance("i-1", 5.0)));
        QCOMPARE(keysOf(fixture, "stock_lots"), (QStringList{"l-i-1", "l-i-2"}));
        QCOMPARE(fixture.get("items", "i-1")->value(u"stock"), quarnel::Value(5.0));
    }

    void aSnapshotWithAnUnreadableRecordIsSkippedWhole() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        stockHere(fixture);
        // The balance matches and the first lot reads well, so the second list entry, a text
        // instead of a map, is the one thing that stops this change.
        const quarnel::Map payload =
            with(snapshot(5.0), "lots", quarnel::List{lot("l-new", "i-1", 3.0), quarnel::Value("not a lot")});
        // The message has to be announced before the call that logs it, and QtTest fails the test
        // if it never arrives.
        QTest::ignoreMessage(
            QtWarningMsg,
            "Skipped a pulled change that does not read: type inventory.saved entity i-1 event ev-1");
        QVERIFY(!store.applyRemoteChange(inventoryChange(payload)));
        // The readable l-new is missing too: one bad entry keeps the whole snapshot out, so no
        // half of it is stored.
        QCOMPARE(keysOf(fixture, "stock_lots"), (QStringList{"l-i-1", "l-i-2"}));
        QCOMPARE(fixture.get("stock_balances", balanceKey), std::optional(balance("i-1", 5.0)));
    }
};

VELTO_TEST(SyncInventoryTest)
#include "tst_sync_inventory.moc"
