/*
 * Sends production batches into a test store through applyRemoteChange, as if another device had
 * made them, and checks what the database then holds: batch status, flour and bread balances, the
 * conflict record and the queued events. A batch whose expected stock agrees with the local stock
 * is applied; a mismatch leaves it waiting as pendingConflict beside an open conflict, and a
 * decision taken elsewhere settles both without being sent back. A test prepares the store with
 * bakery, may add a known batch with knownHere, pulls its changes and reads the records back by
 * id.
 */
#include "core/clock.h"
#include "data/production/production_payload.h"
#include "support/production_samples.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::bakery;
using test::breadKey;
using test::flourKey;
using test::productionChange;
using test::productionMovement;
using test::remoteBatch;
using test::storedBalance;
using test::StoreFixture;
using test::with;

namespace {

// The conflict that set batch prd_1 aside here, holding the batch as it came.
InventoryConflict setAside(const quarnel::Map& payload) {
    InventoryConflict conflict;
    // The store gives a conflict it opens itself this same id, "ic_" and the batch id. Reading
    // ic_prd_1 therefore finds the record put here or one the store made, and a second conflict
    // for the batch cannot hide under the expected id.
    conflict.id = QStringLiteral("ic_prd_1");
    conflict.createdAt = test::syncMoment;
    conflict.itemId = QStringLiteral("flour");
    conflict.itemName = QStringLiteral("Harina");
    conflict.kind = InventoryConflictKind::concurrentConsume;
    conflict.operationType = QStringLiteral("production.saved");
    conflict.productionBatchId = QStringLiteral("prd_1");
    // The payload is kept whole because a decision can arrive without the batch's movements;
    // accepting it then moves the stock listed in this copy. The two keys match what the store
    // writes when it sets a batch aside itself.
    conflict.payload = quarnel::Map{{"productionBatchId", "prd_1"}, {"productionPayload", payload}};
    return conflict;
}

// Batch prd_1 known here with that status; set aside with its open conflict for pendingConflict.
void knownHere(const StoreFixture& fixture, const quarnel::Map& payload, ProductionBatchStatus status) {
    // No stock is moved here. With status applied, the flour given to bakery stands for the
    // balance after the batch, so a row expecting 3 afterwards checks that the batch is not taken
    // a second time.
    fixture.put("production_batches", "prd_1", productionRecordOf(payload, "prd_1", status));
    if (status == ProductionBatchStatus::pendingConflict)
        fixture.put("inventory_conflicts", "ic_prd_1", setAside(payload).toMap());
    // The records were put through the fixture and not by the store's own methods, so the store
    // has to load them again before it is given a change.
    fixture.store->reload();
}

// Takes the payload by value, so the caller's batch stays undecided and can still serve as the
// copy that was set aside.
quarnel::Map decided(quarnel::Map payload, const QString& resolution, const QString& status) {
    payload.insert("resolution", resolution);
    payload.insert("status", status);
    return payload;
}

// Empty when no such conflict is stored, which lets a test tell "no conflict" from a conflict with
// an unexpected status.
std::optional<InventoryConflict> conflictOf(const StoreFixture& fixture, const QString& id) {
    const std::optional<quarnel::Map> stored = fixture.get("inventory_conflicts", id);
    return stored ? std::optional(InventoryConflict::fromMap(*stored)) : std::nullopt;
}

QString batchStatus(const StoreFixture& fixture, const QString& batchId) {
    const std::optional<quarnel::Map> stored = fixture.get("production_batches", batchId);
    // A missing batch reads as empty text. No row expects that, so a batch that was dropped
    // instead of recorded fails the comparison.
    return stored ? stored->value(u"status").toText() : QString();
}

// Both kinds of event count, a conflict opened and a conflict decided, so a result of 0 shows that
// nothing about conflicts is waiting to be sent.
std::size_t conflictEvents(const StoreFixture& fixture) {
    return fixture.outboxOfType("inventory_conflict.saved").size() +
           fixture.outboxOfType("inventory_conflict.resolved").size();
}

} // namespace

// Qt Test pairs a test with the table function of the same name plus _data and runs it once per
// row. Each run builds its own StoreFixture, so no row depends on what another one stored.
class ProductionSyncTest : public QObject {
    Q_OBJECT

private slots:
    void aPulledBatchIsAppliedSetAsideMirroredOrIgnored_data() {
        QTest::addColumn<QString>("localStatus");
        QTest::addColumn<bool>("fromThisDevice");
        // flourHere is the local balance, flourSeen the balance the sender had before the batch,
        // and flourTaken what the batch consumes. Comparing the first two tells whether the
        // devices agree; the third tells whether the stock is enough.
        QTest::addColumn<double>("flourHere");
        QTest::addColumn<double>("flourSeen");
        QTest::addColumn<double>("flourTaken");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("sentStatus");
        QTest::addColumn<QString>("batchAfter");
        QTest::addColumn<double>("flourAfter");
        QTest::addColumn<std::optional<double>>("breadAfter");
        QTest::addColumn<QString>("conflictAfter");
        QTest::addColumn<QString>("kindAfter");
        QTest::addColumn<bool>("conflictQueued");
        // No balance record at all, which is not the same as a balance of 0: bread gets a record
        // in these rows when a batch is applied.
        const std::optional<double> noBread;
        const std::optional<double> sixBread = 6.0;
        // The quantities would fit, 10 seen and 10 here, yet the flour stays at 10. A batch
        // bearing this device's id is recorded without its movements, since taking 4 again would
        // count the same batch twice.
        QTest::newRow("own batch coming back") << "" << true << 10.0 << 10.0 << 4.0 << ""
                                               << "applied"
                                               << "applied" << 10.0 << noBread << ""
                                               << "" << false;
        QTest::newRow("own rejection coming back") << "" << true << 10.0 << 10.0 << 4.0 << "rejected"
                                                   << "rejected"
                                                   << "rejected" << 10.0 << noBread << ""
                                                   << "" << false;
        QTest::newRow("stock as the sender saw it") << "" << false << 10.0 << 10.0 << 4.0 << ""
                                                    << "applied"
                                                    << "applied" << 6.0 << sixBread << ""
                                                    << "" << false;
        // 12 here against 10 seen is enough for taking 4, but the bases differ, so the batch
        // waits. More stock than the sender saw gives baseChanged.
        QTest::newRow("more stock than seen") << "" << false << 12.0 << 10.0 << 4.0 << ""
                                              << "applied"
                                              << "pendingConflict" << 12.0 << noBread << "pending"
                                              << "baseChanged" << true;
        // 3 here is less than the 5 the sender saw, which gives concurrentConsume. The same 3
        // would not cover the 4 taken either, so the lower base is reported ahead of the shortage.
        QTest::newRow("consumed meanwhile") << "" << false << 3.0 << 5.0 << 4.0 << ""
                                            << "applied"
                                            << "pendingConflict" << 3.0 << noBread << "pending"
                                            << "concurrentConsume" << true;
        // Both sides agree on 3, so the base is no reason to wait; 3 - 4 = -1 is, and the kind
        // becomes wouldGoNegative.
        QTest::newRow("never enough") << "" << false << 3.0 << 3.0 << 4.0 << ""
                                      << "applied"
                                      << "pendingConflict" << 3.0 << noBread << "pending"
                                      << "wouldGoNegative" << true;
        // The conflict already open is kept and no event is queued for it. The empty kindAfter
        // means the kind is not compared in this row.
        QTest::newRow("set aside, sent again") << "pendingConflict" << false << 3.0 << 5.0 << 4.0 << ""
                                               << "applied"
                                               << "pendingConflict" << 3.0 << noBread << "pending"
                                               << "" << false;
        // Accepting overrides the mismatch: 3 - 4 would be -1, and the flour stops at 0. The 6
        // bread are added and the local conflict closes with the same decision.
        QTest::newRow("set aside, accepted elsewhere")
            << "pendingConflict" << false << 3.0 << 5.0 << 4.0 << "accepted"
            << "applied"
            << "applied" << 0.0 << sixBread << "accepted"
            << "" << false;
        QTest::newRow("set aside, rejected elsewhere")
            << "pendingConflict" << false << 3.0 << 5.0 << 4.0 << "rejected"
            << "rejected"
            << "rejected" << 3.0 << noBread << "rejected"
            << "" << false;
        // A physical count ends the batch as rejected but its conflict as adjusted, the one
        // decision here where the two statuses differ. The flour stays at 3, as the pulled batch
        // changes no balance.
        QTest::newRow("set aside, counted elsewhere")
            << "pendingConflict" << false << 3.0 << 5.0 << 4.0 << "physical_count"
            << "rejected"
            << "rejected" << 3.0 << noBread << "adjusted"
            << "" << false;
        // In these four rows the batch is already settled here, and a decision from elsewhere
        // changes neither its status nor the stock. knownHere adds no conflict for them, so none
        // is expected afterwards.
        QTest::newRow("applied here, accepted elsewhere")
            << "applied" << false << 3.0 << 5.0 << 4.0 << "accepted"
            << "applied"
            << "applied" << 3.0 << noBread << ""
            << "" << false;
        QTest::newRow("applied here, rejected elsewhere")
            << "applied" << false << 3.0 << 5.0 << 4.0 << "rejected"
            << "rejected"
            << "applied" << 3.0 << noBread << ""
            << "" << false;
        QTest::newRow("rejected here, accepted elsewhere")
            << "rejected" << false << 3.0 << 5.0 << 4.0 << "accepted"
            << "applied"
            << "rejected" << 3.0 << noBread << ""
            << "" << false;
        QTest::newRow("reversed here, accepted elsewhere")
            << "reversed" << false << 3.0 << 5.0 << 4.0 << "accepted"
            << "applied"
            << "reversed" << 3.0 << noBread << ""
            << "" << false;
        // In the last three rows the batch arrives already decided. Its decision is followed at
        // once, even though 3 here against 5 seen would otherwise set it aside, and no conflict is
        // created.
        QTest::newRow("never seen, accepted elsewhere") << "" << false << 3.0 << 5.0 << 4.0 << "accepted"
                                                        << "applied"
                                                        << "applied" << 0.0 << sixBread << ""
                                                        << "" << false;
        QTest::newRow("never seen, rejected elsewhere") << "" << false << 3.0 << 5.0 << 4.0 << "rejected"
                                                        << "rejected"
                                                        << "rejected" << 3.0 << noBread << ""
                                                        << "" << false;
        QTest::newRow("never seen, counted elsewhere") << "" << false << 3.0 << 5.0 << 4.0 << "physical_count"
                                                       << "rejected"
                                                       << "rejected" << 3.0 << noBread << ""
                                                       << "" << false;
    }
    void aPulledBatchIsAppliedSetAsideMirroredOrIgnored() {
        QFETCH(QString, localStatus);
        QFETCH(bool, fromThisDevice);
        QFETCH(double, flourHere);
        QFETCH(double, flourSeen);
        QFETCH(double, flourTaken);
        QFETCH(QString, resolution);
        QFETCH(QString, sentStatus);
        StoreFixture fixture;
        test::TestStore& store = bakery(fixture, flourHere);
        const quarnel::Map original = remoteBatch("prd_1", {flourTaken}, flourSeen);
        // This has to follow bakery, which prepares the store that knownHere reloads. The local
        // copy is built from the undecided payload, as it would have been before the decision
        // arrived.
        if (!localStatus.isEmpty())
            knownHere(fixture, original, *productionBatchStatusNames.find(localStatus));
        // Without a decision only the status is set, so the payload carries no resolution key; an
        // empty resolution would be a different case.
        quarnel::Map payload = resolution.isEmpty() ? with(original, "status", sentStatus)
                                                    : decided(original, resolution, sentStatus);
        if (fromThisDevice)
            payload.insert("sourceDeviceId", store.settings().deviceId);

        // The change is reported as handled in all rows, including those that set the batch aside
        // or leave it untouched. The result therefore says nothing about which path was taken; the
        // checks below do.
        QVERIFY(store.applyRemoteChange(productionChange("prd_1", payload)));
        store.reload();

        QTEST(batchStatus(fixture, "prd_1"), "batchAfter");
        QTEST(*storedBalance(fixture, flourKey), "flourAfter");
        QTEST(storedBalance(fixture, breadKey), "breadAfter");
        QFETCH(QString, conflictAfter);
        // Read straight from the database, so the status is the one that was saved and not just
        // one the store holds in memory.
        const std::optional<InventoryConflict> conflict = conflictOf(fixture, "ic_prd_1");
        QCOMPARE(conflict ? inventoryConflictStatusNames.name(conflict->status) : QString(), conflictAfter);
        QFETCH(QString, kindAfter);
        // Rows that expect no conflict leave kindAfter empty, and this test keeps the missing
        // conflict from being dereferenced.
        if (!kindAfter.isEmpty())
            QCOMPARE(inventoryConflictKindNames.name(conflict->kind), kindAfter);
        QFETCH(bool, conflictQueued);
        QCOMPARE(conflictEvents(fixture), conflictQueued ? std::size_t(1) : std::size_t(0));
        // A conflict counts as open while it is pending; accepted, rejected and adjusted ones drop
        // out of the count though their records remain.
        QCOMPARE(store.openInventoryConflictCount(), conflictAfter == QStringLiteral("pending") ? 1 : 0);
    }

    void aBatchSetAsideTellsWhatDisagreedAndWhere_data() {
        QTest::addColumn<std::optional<QString>>("sentLabel");
        QTest::addColumn<QString>("sourceDevice");
        QTest::addColumn<std::optional<QString>>("label");
        // A label that was sent is kept as it came, so "Caja" stays and is not replaced by the
        // text built from the device id.
        QTest::newRow("its own label") << std::optional<QString>("Caja other-ti") << "other-till-0001"
                                       << std::optional<QString>("Caja other-ti");
        // Without a label one is made from the first eight characters of the device id:
        // "other-till-0001" gives "other-ti". In the next row "tab3" is shorter than that and is
        // used whole.
        QTest::newRow("no label, long device id") << std::optional<QString>() << "other-till-0001"
                                                  << std::optional<QString>("Dispositivo other-ti");
        QTest::newRow("no label, short device id")
            << std::optional<QString>() << "tab3" << std::optional<QString>("Dispositivo tab3");
        // With neither label nor device there is nothing to name, and the label stays absent
        // instead of becoming "Dispositivo" with nothing after it.
        QTest::newRow("no label, no device") << std::optional<QString>() << "" << std::optional<QString>();
    }
    void aBatchSetAsideTellsWhatDisagreedAndWhere() {
        QFETCH(std::optional<QString>, sentLabel);
        QFETCH(QString, sourceDevice);
        StoreFixture fixture;
        test::TestStore& store = bakery(fixture, 3.0);
        // With the clock held still, createdAt can be compared exactly and the key of the queued
        // event can be written out in full below.
        const ScopedNow fixedNow(test::syncMoment);
        quarnel::Map payload = with(remoteBatch("prd_1", {4.0}, 5.0), "sourceDeviceId", sourceDevice);
        // The key is removed, not left blank, so the rows without a label test a missing key
        // whatever remoteBatch put there.
        if (sentLabel)
            payload.insert("sourceLabel", *sentLabel);
        else
            payload.remove(u"sourceLabel");

        QVERIFY(store.applyRemoteChange(productionChange("prd_1", payload)));

        const InventoryConflict conflict = *conflictOf(fixture, "ic_prd_1");
        QCOMPARE(conflict.createdAt, test::syncMoment);
        QCOMPARE(conflict.itemId, QStringLiteral("flour"));
        QCOMPARE(conflict.itemName, QStringLiteral("Harina"));
        QCOMPARE(conflict.kind, InventoryConflictKind::concurrentConsume);
        // The three quantities explain the kind: 3 here, 5 expected before the batch, so stock was
        // used meanwhile. The quantity of the operation is signed, hence -4 for taking 4.
        QCOMPARE(conflict.localQty, 3.0);
        QCOMPARE(conflict.operationQty, -4.0);
        QCOMPARE(conflict.expectedQtyBefore, 5.0);
        QCOMPARE(conflict.operationType, QStringLiteral("production.saved"));
        QCOMPARE(conflict.sourceDeviceId, sourceDevice);
        QCOMPARE(conflict.warehouseId, std::optional<QString>("wh_main"));
        QCOMPARE(conflict.warehouseName, std::optional<QString>("Bodega principal"));
        QCOMPARE(conflict.locationId, std::optional<QString>("loc_main"));
        QCOMPARE(conflict.locationName, std::optional<QString>("General"));
        QTEST(conflict.sourceLabel, "label");
        QCOMPARE(conflict.productionBatchId, std::optional<QString>("prd_1"));
        QCOMPARE(conflict.movementId, std::optional<QString>("prd_1-c0"));
        QCOMPARE(
            conflict.consequence,
            std::optional<QString>("La preparación remota quedó aislada. No afecta existencias ni costos "
                                   "hasta que un administrador la acepte o rechace."));
        QCOMPARE(conflict.status, InventoryConflictStatus::pending);
        // The conflict keeps the payload exactly as pulled, movements included, while the batch
        // record checked below holds a reduced form of it.
        QCOMPARE(conflict.payload,
                 (quarnel::Map{{"productionBatchId", "prd_1"}, {"productionPayload", payload}}));
        QVERIFY(fixture.get("outbox", "inventory_conflict.saved-ic_prd_1-1765000000123456"));

        // The batch waits without its transfer keys and without any stock effect.
        QCOMPARE(*fixture.get("production_batches", "prd_1"),
                 productionRecordOf(payload, "prd_1", ProductionBatchStatus::pendingConflict));
        // The lot, the consumption c0 and the output o are what applying the batch would have left
        // behind; finding any of them would mean that part of it took effect.
        QVERIFY(!fixture.get("stock_lots", "lot-prd_1"));
        QVERIFY(!fixture.get("stock_movements", "prd_1-c0"));
        QVERIFY(!fixture.get("stock_movements", "prd_1-o"));
    }

    void theSameMismatchPulledTwiceKeepsOneConflict() {
        StoreFixture fixture;
        test::TestStore& store = bakery(fixture, 3.0);
        const quarnel::Map payload = remoteBatch("prd_1", {4.0}, 5.0);
        QVERIFY(store.applyRemoteChange(productionChange("prd_1", payload)));
        const quarnel::Map first = *fixture.get("inventory_conflicts", "ic_prd_1");
        QVERIFY(store.applyRemoteChange(productionChange("prd_1", payload)));

        // The complete record is compared, so a second write that merely refreshed createdAt would
        // fail here as well.
        QCOMPARE(*fixture.get("inventory_conflicts", "ic_prd_1"), first);
        QCOMPARE(fixture.outboxOfType("inventory_conflict.saved").size(), std::size_t(1));
    }

    void anOpenConflictPulledBeforeTheBatchIsNotDuplicated() {
        StoreFixture fixture;
        test::TestStore& store = bakery(fixture, 3.0);
        const quarnel::Map payload = remoteBatch("prd_1", {4.0}, 5.0);
        InventoryConflict elsewhere = setAside(payload);
        // An id other than ic_prd_1 means the store can recognise the conflict by its
        // productionBatchId alone and not by the key it would have used itself.
        elsewhere.id = QStringLiteral("ic_prd_1_elsewhere");
        QVERIFY(store.applyRemoteChange(RemoteChange{.type = QStringLiteral("inventory_conflict.saved"),
                                                     .entityId = elsewhere.id,
                                                     .eventId = QStringLiteral("ev-conflict"),
                                                     .payload = elsewhere.toMap()}));
        QVERIFY(store.applyRemoteChange(productionChange("prd_1", payload)));

        QCOMPARE(batchStatus(fixture, "prd_1"), QStringLiteral("pendingConflict"));
        // The batch waits under the conflict that came first. A second one would ask for the same
        // decision twice, and queuing either would send back what was just received.
        QVERIFY(!fixture.get("inventory_conflicts", "ic_prd_1"));
        QCOMPARE(conflictEvents(fixture), std::size_t(0));
    }

    void aDecisionMirroredElsewhereCarriesItsDecider_data() {
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("sentStatus");
        QTest::addColumn<bool>("sentDecider");
        QTest::addColumn<std::optional<QString>>("sentNotes");
        QTest::addColumn<std::optional<QString>>("resolverId");
        QTest::addColumn<std::optional<QString>>("notes");
        const std::optional<QString> none;
        QTest::newRow("accepted with its decider and notes")
            << "accepted"
            << "applied" << true << std::optional<QString>("Revisado") << std::optional<QString>("u-b")
            << std::optional<QString>("Revisado");
        // When the decision names nobody, the batch's maker u-baker is recorded as the one who
        // decided, and a fixed note says that it came from another device.
        QTest::newRow("accepted by the batch's maker, without notes")
            << "accepted"
            << "applied" << false << none << std::optional<QString>("u-baker")
            << std::optional<QString>("Sincronizado desde otro dispositivo");
        // The note "No" is sent but not stored: on a rejection the conflict keeps its own notes,
        // and setAside gave it none.
        QTest::newRow("rejected, the notes left as they were")
            << "rejected"
            << "rejected" << true << std::optional<QString>("No") << std::optional<QString>("u-b") << none;
    }
    void aDecisionMirroredElsewhereCarriesItsDecider() {
        QFETCH(QString, resolution);
        QFETCH(QString, sentStatus);
        QFETCH(bool, sentDecider);
        QFETCH(std::optional<QString>, sentNotes);
        StoreFixture fixture;
        test::TestStore& store = bakery(fixture, 3.0);
        const quarnel::Map original = remoteBatch("prd_1", {4.0}, 5.0);
        knownHere(fixture, original, ProductionBatchStatus::pendingConflict);
        // A moment taken from the payload and not from the clock: finding it in resolvedAt shows
        // that the time of the decision was kept and not the time of the pull.
        const DateTime decidedAt = DateTime::fromMicrosecondsSinceEpoch(1'765'100'000'000'000, true);
        // The decision travels on the batch's own fields; the set-aside copy holds what it moved.
        quarnel::Map decision = decided(productionRecordOf(original, "prd_1", ProductionBatchStatus::applied),
                                        resolution, sentStatus);
        decision.insert("resolvedAt", decidedAt.toIsoString());
        if (sentDecider) {
            decision.insert("resolvedByUserId", "u-b");
            decision.insert("resolvedByUserName", "Admin B");
        }
        if (sentNotes)
            decision.insert("resolutionNotes", *sentNotes);

        QVERIFY(store.applyRemoteChange(productionChange("prd_1", decision)));

        const InventoryConflict conflict = *conflictOf(fixture, "ic_prd_1");
        QCOMPARE(conflict.resolvedAt, std::optional(decidedAt));
        QTEST(conflict.resolvedByUserId, "resolverId");
        QTEST(conflict.resolutionNotes, "notes");
        const bool accepted = resolution == QStringLiteral("accepted");
        // Accepting takes 4 from 3 and stops at 0; a rejection leaves the 3. The lot for the
        // finished bread exists in the accepted case alone.
        QCOMPARE(*storedBalance(fixture, flourKey), accepted ? 0.0 : 3.0);
        QCOMPARE(fixture.get("stock_lots", "lot-prd_1").has_value(), accepted);
        // Mirrored decisions are not sent back.
        QCOMPARE(conflictEvents(fixture), std::size_t(0));
        QVERIFY(fixture.outboxOfType("production.saved").empty());
    }

    void takingsOfOneBalanceThatFitOnlyOneByOneAreSetAside() {
        StoreFixture fixture;
        test::TestStore& store = bakery(fixture, 4.0);
        // Both sides agree on 4, so the base is no obstacle. The first taking leaves 4 - 3 = 1,
        // which cannot cover the second 3.
        QVERIFY(store.applyRemoteChange(productionChange("prd_1", remoteBatch("prd_1", {3.0, 3.0}, 4.0))));

        QCOMPARE(batchStatus(fixture, "prd_1"), QStringLiteral("pendingConflict"));
        const InventoryConflict conflict = *conflictOf(fixture, "ic_prd_1");
        QCOMPARE(conflict.kind, InventoryConflictKind::wouldGoNegative);
        // The conflict names the taking at which the total no longer fits, c1, and reports the sum
        // of both: -3 - 3 = -6 against a local 4.
        QCOMPARE(conflict.movementId, std::optional<QString>("prd_1-c1"));
        QCOMPARE(conflict.localQty, 4.0);
        QCOMPARE(conflict.operationQty, -6.0);
        QCOMPARE(*storedBalance(fixture, flourKey), 4.0);
    }

    void aBatchTheApplyRefusesWaitsAndTheNextChangeIsApplied() {
        StoreFixture fixture;
        test::TestStore& store = bakery(fixture, 10.0, 0.0);
        // A finished article taken away instead of made: no consumption disagrees, the apply refuses it.
        const quarnel::Map refused = with(
            remoteBatch("prd_1", {}, 10.0), "movements",
            quarnel::List{productionMovement("prd_1-c0", StockMovementType::productionConsume, "flour", -4),
                          productionMovement("prd_1-o", StockMovementType::productionOutput, "bread", -3)});
        // A refusal during the apply still counts as handled, so one bad batch does not stop the
        // changes that come after it.
        QVERIFY(store.applyRemoteChange(productionChange("prd_1", refused)));

        QCOMPARE(batchStatus(fixture, "prd_1"), QStringLiteral("pendingConflict"));
        const InventoryConflict conflict = *conflictOf(fixture, "ic_prd_1");
        QCOMPARE(conflict.kind, InventoryConflictKind::wouldGoNegative);
        QCOMPARE(conflict.status, InventoryConflictStatus::pending);
        QCOMPARE(conflict.movementId, std::optional<QString>("prd_1-o"));
        QCOMPARE(conflict.itemId, QStringLiteral("bread"));
        QCOMPARE(conflict.operationQty, -3.0);
        // The consumption of 4 flour was valid by itself, so these two checks show that nothing of
        // a refused batch stays behind, neither the balance change nor the movement.
        QCOMPARE(*storedBalance(fixture, flourKey), 10.0);
        QVERIFY(!fixture.get("stock_movements", "prd_1-c0"));

        // This sender also saw 10. Had the refused batch left its 4 taken, the 6 remaining would
        // disagree with that and prd_2 would be set aside too.
        QVERIFY(store.applyRemoteChange(productionChange("prd_2", remoteBatch("prd_2", {4.0}, 10.0))));
        QCOMPARE(batchStatus(fixture, "prd_2"), QStringLiteral("applied"));
        QCOMPARE(*storedBalance(fixture, flourKey), 6.0);
        QCOMPARE(*storedBalance(fixture, breadKey), 6.0);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the code moc generates for it has to be
// included here, after the class is complete.
VELTO_TEST(ProductionSyncTest)
#include "tst_production_sync.moc"
