/*
 * Checks what a store does with pulled inventory snapshots and pulled conflict records. Each test
 * starts a StoreFixture, puts stock into the database, passes a RemoteChange to applyRemoteChange
 * and then reads the database and outbox back. A snapshot replaces an article's stock only if the
 * balances its sender expected match those stored here; otherwise the stock stays and a pending
 * conflict is recorded and queued. Snapshots from this device skip that comparison, and those of a
 * batch already recorded here change nothing. The last test follows a decision on a conflict
 * through to the batch and the flour it uses.
 */
#include "core/clock.h"
#include "data/production/production_payload.h"
#include "data/sync/remote_change.h"
#include "support/map_fixtures.h"
#include "support/production_samples.h"
#include "support/store_fixtures.h"
#include "support/sync_samples.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::sampleRecord;
using test::StoreFixture;
using test::with;
using test::without;

namespace {

// Article, warehouse and location joined by bars. It has to equal what StockBalance::keyFor
// builds, since stockHere stores under that key and the tests read back under this one.
const QString balanceKey = QStringLiteral("i-1|wh_main|loc_main");

// The key doubles as the record's id, so a whole stored record can be compared with the result of
// this helper.
quarnel::Map balance(const QString& itemId, double qty) {
    StockBalance record;
    record.id = StockBalance::keyFor(itemId, QStringLiteral("wh_main"), QStringLiteral("loc_main"));
    record.itemId = itemId;
    record.warehouseId = QStringLiteral("wh_main");
    record.locationId = QStringLiteral("loc_main");
    record.qty = qty;
    return record.toMap();
}

quarnel::Map lot(const QString& id, const QString& itemId, double qty) {
    StockLot record;
    record.id = id;
    record.itemId = itemId;
    record.code = id.toUpper();
    record.qty = qty;
    return record.toMap();
}

quarnel::Map storedSerial(const QString& id, const QString& itemId) {
    StockSerial record;
    record.id = id;
    record.itemId = itemId;
    record.serial = id.toUpper();
    return record.toMap();
}

// Another till's stock of article i-1 after it sold 2 of the 5 it believed were there.
quarnel::Map snapshot(double expectedBefore) {
    // Only the balance expected before the sale varies between tests; the stock afterwards stays
    // at 3. Passing 5 agrees with stockHere, passing 4 disagrees with it.
    return quarnel::Map{{"itemId", "i-1"},
                        {"sourceDeviceId", "other-till"},
                        {"sourceLabel", "Caja other-ti"},
                        {"expectedBalancesBefore", quarnel::Map{{balanceKey, expectedBefore}}},
                        {"stock", 3.0},
                        {"lots", quarnel::List{lot("l-new", "i-1", 3.0)}},
                        {"serials", quarnel::List{storedSerial("s-new", "i-1")}},
                        {"balances", quarnel::List{balance("i-1", 3.0)}}};
}

// Article i-1 with 5 in stock at the default place, one lot and one serial; article i-2 beside it.
void stockHere(const StoreFixture& fixture) {
    // Article i-2 is the control: its lot, serial and balance must survive whatever a snapshot of
    // i-1 does.
    for (const QString& itemId : {QStringLiteral("i-1"), QStringLiteral("i-2")}) {
        fixture.put(QStringLiteral("items"), itemId, with(sampleRecord<CatalogItem>(itemId), "stock", 5.0));
        fixture.put(QStringLiteral("stock_balances"), StockBalance::keyFor(itemId, "wh_main", "loc_main"),
                    balance(itemId, 5.0));
        fixture.put(QStringLiteral("stock_lots"), "l-" + itemId, lot("l-" + itemId, itemId, 5.0));
        fixture.put(QStringLiteral("stock_serials"), "s-" + itemId, storedSerial("s-" + itemId, itemId));
    }
}

// The lists compared with this result are written in ascending key order, so they rely on find
// returning records in that order.
QStringList keysOf(const StoreFixture& fixture, const QString& storeName) {
    QStringList keys;
    for (const auto& snapshot : fixture.storeRef(storeName).find(*fixture.data.db))
        keys.append(snapshot.key().toText());
    return keys;
}

// Entity and event id are fixed, and the warning expected for an unreadable snapshot names both of
// them.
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
        // The sender expected 5 and 5 is stored here, so the snapshot is taken.
        QVERIFY(store.applyRemoteChange(inventoryChange(snapshot(5.0))));

        QCOMPARE(fixture.get("items", "i-1")->value(u"stock"), quarnel::Value(3.0));
        QCOMPARE(fixture.get("items", "i-2")->value(u"stock"), quarnel::Value(5.0));
        // The article's lots are replaced, not merged: l-i-1 is gone because the snapshot does not
        // list it, while l-i-2 belongs to another article and stays.
        QCOMPARE(keysOf(fixture, "stock_lots"), (QStringList{"l-i-2", "l-new"}));
        QCOMPARE(keysOf(fixture, "stock_serials"), (QStringList{"s-i-2", "s-new"}));
        QCOMPARE(fixture.get("stock_balances", balanceKey), std::optional(balance("i-1", 3.0)));
        QCOMPARE(fixture.get("stock_balances", "i-2|wh_main|loc_main"), std::optional(balance("i-2", 5.0)));
        QCOMPARE(fixture.storeRef("inventory_conflicts").count(*fixture.data.db), 0);
    }

    void aSnapshotFromAnotherStockIsSetAsideAsAConflict_data() {
        QTest::addColumn<std::optional<QString>>("operationType");
        QTest::addColumn<std::optional<QString>>("batchId");
        // Without an operationType in the payload the conflict records the type of the change
        // itself, inventory.saved; with one, it records that value.
        QTest::addColumn<QString>("recordedType");
        QTest::newRow("from a stock operation")
            << std::optional<QString>() << std::optional<QString>() << QStringLiteral("inventory.saved");
        // Batch b-9 is not in production_batches, so naming it does not spare the snapshot the
        // comparison.
        QTest::newRow("from a batch not recorded here")
            << std::optional<QString>("production") << std::optional<QString>("b-9")
            << QStringLiteral("production");
    }
    void aSnapshotFromAnotherStockIsSetAsideAsAConflict() {
        QFETCH(std::optional<QString>, operationType);
        QFETCH(std::optional<QString>, batchId);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        stockHere(fixture);
        // The conflict's id and createdAt come from the clock, so it is held still to make both
        // predictable.
        const ScopedNow fixedNow(test::syncMoment);
        // The sender expected 4 where 5 is stored, which is the disagreement under test.
        quarnel::Map payload = snapshot(4.0);
        if (operationType)
            payload.insert("operationType", *operationType);
        if (batchId)
            payload.insert("productionBatchId", *batchId);
        // Setting a snapshot aside still counts as handling the change, so the result is true
        // although no stock moved.
        QVERIFY(store.applyRemoteChange(inventoryChange(payload)));

        QCOMPARE(fixture.get("stock_balances", balanceKey), std::optional(balance("i-1", 5.0)));
        QCOMPARE(keysOf(fixture, "stock_lots"), (QStringList{"l-i-1", "l-i-2"}));
        QCOMPARE(fixture.get("items", "i-1")->value(u"stock"), quarnel::Value(5.0));
        // The id is ic_inv_, the article's id and the fixed time in microseconds.
        QCOMPARE(keysOf(fixture, "inventory_conflicts"), QStringList{"ic_inv_i-1_1765000000123456"});
        const quarnel::Map stored = *fixture.get("inventory_conflicts", "ic_inv_i-1_1765000000123456");
        const InventoryConflict conflict = InventoryConflict::fromMap(stored);
        QCOMPARE(conflict.createdAt, test::syncMoment);
        QCOMPARE(conflict.itemId, QStringLiteral("i-1"));
        // The payload carries no article name, so the name has to come from this device's own
        // data.
        QCOMPARE(conflict.itemName, QStringLiteral("Artículo i-1"));
        QCOMPARE(conflict.kind, InventoryConflictKind::baseChanged);
        QCOMPARE(conflict.localQty, 5.0);
        // The snapshot's stock less the local quantity: 3 - 5 = -2. It is not measured from the 4
        // the sender expected, which would give -1.
        QCOMPARE(conflict.operationQty, -2.0);
        QCOMPARE(conflict.expectedQtyBefore, 4.0);
        QTEST(conflict.operationType, "recordedType");
        QCOMPARE(conflict.sourceDeviceId, QStringLiteral("other-till"));
        // Warehouse and location are taken from the parts of the balance key that disagreed.
        QCOMPARE(conflict.warehouseId, std::optional<QString>("wh_main"));
        QCOMPARE(conflict.locationId, std::optional<QString>("loc_main"));
        QCOMPARE(conflict.sourceLabel, std::optional<QString>("Caja other-ti"));
        QCOMPARE(conflict.productionBatchId, batchId);
        QCOMPARE(conflict.consequence,
                 std::optional<QString>("No se sobrescribió el inventario local. Revisa el conflicto."));
        QCOMPARE(conflict.status, InventoryConflictStatus::pending);
        // The whole payload is kept, including the operation type and batch id added above, so the
        // refused snapshot is not lost.
        QCOMPARE(conflict.payload, payload);

        // A conflict found here is news to the other devices, so it is queued once, with the
        // stored record as its payload.
        const auto events = fixture.outboxOfType("inventory_conflict.saved");
        QCOMPARE(events.size(), size_t(1));
        const std::optional<quarnel::Map> event = events.front();
        QCOMPARE(event->value(u"entityId").toText(), conflict.id);
        QCOMPARE(event->value(u"payload"), quarnel::Value(stored));
    }

    void onlyTheFirstDisagreeingPlaceIsRecorded() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        stockHere(fixture);
        quarnel::Map payload = snapshot(5.0);
        // The first place agrees at 5. The second expects 1 where nothing is stored, and the third
        // expects 2 under a key without a location. Two places disagree, yet one conflict is
        // recorded, for wh_2.
        payload.insert("expectedBalancesBefore", quarnel::Map{{balanceKey, 5.0},
                                                              {QStringLiteral("i-1|wh_2|loc_2"), 1.0},
                                                              {QStringLiteral("i-1|wh_3"), 2.0}});
        QVERIFY(store.applyRemoteChange(inventoryChange(payload)));

        const auto conflicts = fixture.storeRef("inventory_conflicts").find(*fixture.data.db);
        QCOMPARE(conflicts.size(), std::size_t(1));
        const InventoryConflict conflict = InventoryConflict::fromMap(conflicts.front().value());
        QCOMPARE(conflict.warehouseId, std::optional<QString>("wh_2"));
        QCOMPARE(conflict.locationId, std::optional<QString>("loc_2"));
        // A place with no balance record counts as holding 0, not as a match or an error.
        QCOMPARE(conflict.localQty, 0.0);
        QCOMPARE(conflict.expectedQtyBefore, 1.0);
        // The article's total of 3 in the snapshot less the 0 held at this place.
        QCOMPARE(conflict.operationQty, 3.0);
    }

    void theStockComparedIsTheStoredOneNotAnOlderCopy() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        stockHere(fixture);
        // The reload gives the store a copy in which the balance is 5. The put that follows goes
        // to the database directly and leaves that copy behind.
        store.reload();
        // An earlier change of the same pull moved the balance; the store has not reloaded since.
        fixture.put("stock_balances", balanceKey, balance("i-1", 4.0));
        // The sender expects 4, which matches the database but not the older copy. Comparing with
        // the copy would record a false conflict.
        QVERIFY(store.applyRemoteChange(inventoryChange(snapshot(4.0))));

        QCOMPARE(fixture.get("stock_balances", balanceKey), std::optional(balance("i-1", 3.0)));
        QCOMPARE(fixture.storeRef("inventory_conflicts").count(*fixture.data.db), 0);
    }

    void theSameStaleSnapshotPulledAgainIsRecordedAgain() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        stockHere(fixture);
        {
            // The block ends the first fixed time before the second one is set.
            const ScopedNow fixedNow(test::syncMoment);
            QVERIFY(store.applyRemoteChange(inventoryChange(snapshot(4.0))));
        }
        // One microsecond after the first time, the smallest step the id's stamp can show.
        const ScopedNow later(DateTime::fromMicrosecondsSinceEpoch(1'765'000'000'123'457, true));
        // The first pull left the stock at 5, so the same snapshot disagrees again. Both changes
        // carry event id ev-1, and that does not merge the conflicts.
        QVERIFY(store.applyRemoteChange(inventoryChange(snapshot(4.0))));

        // Each conflict under an id of its own, from the store's monotonic stamp.
        const QStringList conflictIds = keysOf(fixture, "inventory_conflicts");
        QCOMPARE(conflictIds.size(), 2);
        // Only the form of the ids is checked, not the numbers in them.
        QCOMPARE(conflictIds.filter(QRegularExpression("^ic_inv_i-1_\\d+$")).size(), 2);
    }

    void thisDevicesOwnSnapshotIsAppliedWithoutComparison() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        stockHere(fixture);
        // From another device an expected 4 against the stored 5 would become a conflict. With
        // this device's own id the snapshot is applied all the same.
        QVERIFY(store.applyRemoteChange(
            inventoryChange(with(snapshot(4.0), "sourceDeviceId", store.settings().deviceId))));

        QCOMPARE(fixture.get("stock_balances", balanceKey), std::optional(balance("i-1", 3.0)));
        QCOMPARE(keysOf(fixture, "stock_lots"), (QStringList{"l-i-2", "l-new"}));
        QCOMPARE(fixture.storeRef("inventory_conflicts").count(*fixture.data.db), 0);
    }

    void aSnapshotOfABatchRecordedHereChangesNothing_data() {
        QTest::addColumn<QString>("batchStatus");
        QTest::addColumn<QString>("sourceDevice");
        // Three batch states from two sources make six rows. An empty source stands for this
        // device, whose id is known only once the store has started.
        for (const char* status : {"applied", "pendingConflict", "rejected"}) {
            QTest::addRow("%s, from another device", status) << QString::fromLatin1(status) << "other-till";
            QTest::addRow("%s, from this device", status) << QString::fromLatin1(status) << "";
        }
    }
    void aSnapshotOfABatchRecordedHereChangesNothing() {
        QFETCH(QString, batchStatus);
        QFETCH(QString, sourceDevice);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        stockHere(fixture);
        fixture.put("production_batches", "b-1",
                    with(sampleRecord<ProductionBatch>("b-1"), "status", batchStatus));
        // The expected 4 disagrees with the stored 5 on purpose. If the batch were not looked up
        // first, the other device's snapshot would leave a conflict and this device's own would
        // overwrite the stock.
        quarnel::Map payload = with(snapshot(4.0), "productionBatchId", "b-1");
        payload.insert("sourceDeviceId", sourceDevice.isEmpty() ? store.settings().deviceId : sourceDevice);

        // A snapshot left out because its batch is known still counts as handled.
        QVERIFY(store.applyRemoteChange(inventoryChange(payload)));
        QCOMPARE(fixture.get("stock_balances", balanceKey), std::optional(balance("i-1", 5.0)));
        QCOMPARE(keysOf(fixture, "stock_lots"), (QStringList{"l-i-1", "l-i-2"}));
        QCOMPARE(fixture.get("items", "i-1")->value(u"stock"), quarnel::Value(5.0));
        QCOMPARE(fixture.storeRef("inventory_conflicts").count(*fixture.data.db), 0);
    }

    void listEntriesWithoutAnIdAreDroppedAndMissingListsEmptyTheStore() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        stockHere(fixture);
        quarnel::Map payload = snapshot(5.0);
        // Of the four entries only l-new has a usable id. The others lack an id, have an empty one
        // or are not a map; they are dropped without failing the snapshot.
        payload.insert("lots",
                       quarnel::List{lot("l-new", "i-1", 3.0), without(lot("l-x", "i-1", 1.0), "id"),
                                     with(lot("l-y", "i-1", 1.0), "id", ""), quarnel::Value("not a lot")});
        // A value that is not a list reads as an empty list, so the article's serials are removed
        // just as its balances are when their list is missing.
        payload.insert("serials", "not a list");
        payload.remove(u"balances");
        QVERIFY(store.applyRemoteChange(inventoryChange(payload)));

        QCOMPARE(keysOf(fixture, "stock_lots"), (QStringList{"l-i-2", "l-new"}));
        QCOMPARE(keysOf(fixture, "stock_serials"), QStringList{"s-i-2"});
        // The old balance of i-1 is deleted with nothing put in its place; only the other
        // article's remains.
        QCOMPARE(keysOf(fixture, "stock_balances"), QStringList{"i-2|wh_main|loc_main"});
    }

    void aSnapshotWithAnUnreadableRecordIsSkippedWhole() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        stockHere(fixture);
        // The bad lot has an id, so it is not dropped like an entry without one; its quantity is
        // text that cannot be read as a number, and that fails the whole snapshot.
        const quarnel::Map payload =
            with(snapshot(5.0), "lots",
                 quarnel::List{lot("l-new", "i-1", 3.0), with(lot("l-bad", "i-1", 1.0), "qty", "uno")});
        // This has to come before the call that logs. The test also fails if the message never
        // appears, so the warning itself is checked.
        QTest::ignoreMessage(
            QtWarningMsg,
            "Skipped a pulled change that does not read: type inventory.saved entity i-1 event ev-1");
        // False tells the caller that the change was not applied, unlike a conflict or a known
        // batch, which return true.
        QVERIFY(!store.applyRemoteChange(inventoryChange(payload)));
        // Even l-new, which reads well and comes before the bad lot, is not stored, and the old
        // lots are still there: nothing is written by halves.
        QCOMPARE(keysOf(fixture, "stock_lots"), (QStringList{"l-i-1", "l-i-2"}));
        QCOMPARE(fixture.get("stock_balances", balanceKey), std::optional(balance("i-1", 5.0)));
    }

    // An empty conflictHere or batchHere means that no such record is stored before the pull.
    // Flour starts at 10 and the batch uses 4, so flourAfter is 6 only in rows where the pull
    // itself applies the batch, and 10 in the others.
    void aPulledConflictRecordIsTakenInWithItsDecision_data() {
        QTest::addColumn<QString>("conflictHere");
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<QString>("batchHere");
        QTest::addColumn<bool>("carriesBatch");
        QTest::addColumn<QString>("conflictAfter");
        QTest::addColumn<QString>("batchAfter");
        QTest::addColumn<double>("flourAfter");
        // An undecided record must not reopen a conflict already decided here, whether it arrives
        // as pending or, in the next row, as deferred.
        QTest::newRow("pending over one accepted here") << "accepted"
                                                        << "pending"
                                                        << "applied" << true << "accepted"
                                                        << "applied" << 10.0;
        QTest::newRow("deferred over one rejected here") << "rejected"
                                                         << "deferred"
                                                         << "rejected" << true << "rejected"
                                                         << "rejected" << 10.0;
        // Between two undecided states the incoming one is taken, and the batch goes on waiting.
        QTest::newRow("deferred over one pending here") << "pending"
                                                        << "deferred"
                                                        << "pendingConflict" << true << "deferred"
                                                        << "pendingConflict" << 10.0;
        // Accepting applies the batch that was set aside: 10 - 4 = 6.
        QTest::newRow("accepted, batch set aside here") << "pending"
                                                        << "accepted"
                                                        << "pendingConflict" << true << "accepted"
                                                        << "applied" << 6.0;
        // The batch is created from the copy carried in the conflict's payload, then applied.
        QTest::newRow("accepted, batch never seen") << ""
                                                    << "accepted"
                                                    << "" << true << "accepted"
                                                    << "applied" << 6.0;
        // The batch is already applied here, so applying it again would use the flour twice; it
        // stays at 10.
        QTest::newRow("accepted, batch applied here") << ""
                                                      << "accepted"
                                                      << "applied" << true << "accepted"
                                                      << "applied" << 10.0;
        // One decision replaces another on the conflict, but a batch already rejected here stays
        // rejected. The next row shows the same for a reversed one.
        QTest::newRow("accepted, batch rejected here") << "rejected"
                                                       << "accepted"
                                                       << "rejected" << true << "accepted"
                                                       << "rejected" << 10.0;
        QTest::newRow("accepted, batch reversed here") << ""
                                                       << "accepted"
                                                       << "reversed" << true << "accepted"
                                                       << "reversed" << 10.0;
        // Without the batch in the payload the decision is still stored, but the waiting batch is
        // left as it is.
        QTest::newRow("accepted without the batch") << "pending"
                                                    << "accepted"
                                                    << "pendingConflict" << false << "accepted"
                                                    << "pendingConflict" << 10.0;
        QTest::newRow("rejected, batch set aside here") << "pending"
                                                        << "rejected"
                                                        << "pendingConflict" << true << "rejected"
                                                        << "rejected" << 10.0;
        // A conflict settled by a count ends the waiting batch as rejected, so its flour is not
        // taken.
        QTest::newRow("counted, batch set aside here") << "pending"
                                                       << "adjusted"
                                                       << "pendingConflict" << true << "adjusted"
                                                       << "rejected" << 10.0;
        // A rejection does not undo a batch already applied here: neither its status nor the flour
        // changes.
        QTest::newRow("rejected, batch applied here") << ""
                                                      << "rejected"
                                                      << "applied" << true << "rejected"
                                                      << "applied" << 10.0;
        // There is nothing to reject, so no batch record is created; the empty batchAfter stands
        // for its absence.
        QTest::newRow("rejected, batch never seen") << ""
                                                    << "rejected"
                                                    << "" << true << "rejected"
                                                    << "" << 10.0;
    }
    void aPulledConflictRecordIsTakenInWithItsDecision() {
        QFETCH(QString, conflictHere);
        QFETCH(QString, incoming);
        QFETCH(QString, batchHere);
        QFETCH(bool, carriesBatch);
        StoreFixture fixture;
        test::TestStore& store = test::bakery(fixture, 10.0);
        const quarnel::Map batch = test::remoteBatch("prd_1", {4.0}, 10.0);
        InventoryConflict conflict;
        conflict.id = QStringLiteral("ic_prd_1");
        conflict.createdAt = test::syncMoment;
        conflict.itemId = QStringLiteral("flour");
        conflict.productionBatchId = QStringLiteral("prd_1");
        if (carriesBatch)
            conflict.payload = quarnel::Map{{"productionBatchId", "prd_1"}, {"productionPayload", batch}};
        if (!conflictHere.isEmpty()) {
            // find gives an empty result for an unknown name and is dereferenced unchecked, so the
            // table may only use names that exist in the status list.
            conflict.status = *inventoryConflictStatusNames.find(conflictHere);
            fixture.put("inventory_conflicts", conflict.id, conflict.toMap());
        }
        if (!batchHere.isEmpty()) {
            fixture.put("production_batches", "prd_1",
                        productionRecordOf(batch, "prd_1", *productionBatchStatusNames.find(batchHere)));
        }
        // The local copy is stored by now, so changing the status and name from here on affects
        // only the incoming record.
        conflict.status = *inventoryConflictStatusNames.find(incoming);
        conflict.itemName = QStringLiteral("Harina, según la otra caja");

        // The id is removed from the payload, so the store has to take it from entityId.
        QVERIFY(store.applyRemoteChange(RemoteChange{.type = QStringLiteral("inventory_conflict.resolved"),
                                                     .entityId = conflict.id,
                                                     .eventId = QStringLiteral("ev-conflict"),
                                                     .payload = without(conflict.toMap(), "id")}));

        QFETCH(QString, conflictAfter);
        const InventoryConflict stored =
            InventoryConflict::fromMap(*fixture.get("inventory_conflicts", "ic_prd_1"));
        QCOMPARE(inventoryConflictStatusNames.name(stored.status), conflictAfter);
        // The name shows which record was kept. In the rows where the incoming one is refused its
        // status differs from conflictAfter, so the stored name must differ too.
        QCOMPARE(stored.itemName == conflict.itemName, conflictAfter == incoming);
        const std::optional<quarnel::Map> batchRecord = fixture.get("production_batches", "prd_1");
        QTEST(batchRecord ? batchRecord->value(u"status").toText() : QString(), "batchAfter");
        QTEST(*test::storedBalance(fixture, test::flourKey), "flourAfter");
        // A pulled decision must not go out again as a change of this device, not even when it
        // applied or rejected a batch here.
        QVERIFY(fixture.outboxOfType("inventory_conflict.saved").empty());
        QVERIFY(fixture.outboxOfType("inventory_conflict.resolved").empty());
        QVERIFY(fixture.outboxOfType("production.saved").empty());
    }
};

VELTO_TEST(SyncInventoryTest)
#include "tst_sync_inventory.moc"
