/*
 * Checks what a store does with a production batch that another till has already made. Most cases
 * build a payload with batchPayload, hand it to applyPendingProductionPayload on a bakery holding
 * 10 flour and no bread, then read balances, item stock, movements and outbox events straight from
 * the fixture. The conflict cases also go through persistInventoryConflict, which must come before
 * the apply that settles the conflict. Each case owns its StoreFixture, so no stock carries over,
 * and the store reference is valid only as long as that fixture lives.
 */
#include "core/clock.h"
#include "support/production_samples.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;

namespace {

using test::breadKey;
using test::flourKey;

// Another till made 6 bread from `flourTaken` flour, with a finished lot and one serial, as accepted.
quarnel::Map batchPayload(double flourTaken) {
    // The serial brings its own id, so applying the payload has to store it under ser-1, the key
    // the first case looks up.
    StockSerial serial;
    serial.id = QStringLiteral("ser-1");
    serial.itemId = QStringLiteral("bread");
    serial.serial = QStringLiteral("S-1");
    quarnel::Map payload = test::remoteBatch(QStringLiteral("prd_1"), {flourTaken}, 10.0);
    payload.insert("finishedSerials", quarnel::List{serial.toMap()});
    // The decision travels inside the payload next to the batch's own fields. It must not end up
    // in the stored batch, which a later case checks key by key.
    payload.insert("resolution", "accepted");
    return payload;
}

// Flour at 10 and no bread at the default place.
test::TestStore& bakery(StoreFixture& fixture) {
    return test::bakery(fixture, 10.0);
}

// Keeps the order in which the outbox returns the events, so comparing with a QStringList checks
// their order as well as their ids.
QStringList eventIdsOf(const StoreFixture& fixture, const QString& type) {
    QStringList ids;
    for (const quarnel::Map& event : fixture.outboxOfType(type))
        ids.append(event.value(u"id").toText());
    return ids;
}

// The batch payload sits one level down, under productionPayload, which is where
// productionPayloadOf has to find it again. No status is set here, so the conflict starts with the
// default one, which the last case counts as open.
InventoryConflict conflictOf(const quarnel::Map& payload) {
    InventoryConflict conflict;
    conflict.id = QStringLiteral("ic_prd_1");
    conflict.createdAt = test::syncMoment;
    conflict.itemId = QStringLiteral("flour");
    conflict.itemName = QStringLiteral("Harina");
    conflict.operationType = QStringLiteral("production.saved");
    conflict.productionBatchId = QStringLiteral("prd_1");
    conflict.payload = quarnel::Map{{"productionBatchId", "prd_1"}, {"productionPayload", payload}};
    return conflict;
}

} // namespace

class ProductionApplyTest : public QObject {
    Q_OBJECT

private slots:
    // A payload can arrive more than once, so applying must recognise a batch it already holds by
    // its id and leave the stock alone the second time.
    void aBatchMovesItsStockOnceHoweverOftenItComes() {
        StoreFixture fixture;
        test::TestStore& store = bakery(fixture);
        store.applyPendingProductionPayload(batchPayload(4));
        store.applyPendingProductionPayload(batchPayload(4));

        // One apply gives 10 - 4 = 6 flour and 0 + 6 = 6 bread. A second one taking effect would
        // show as 2 and 12.
        QCOMPARE(test::storedBalance(fixture, flourKey), std::optional(6.0));
        QCOMPARE(test::storedBalance(fixture, breadKey), std::optional(6.0));
        // The item's own stock figure is stored apart from its balances, so both have to follow
        // the batch.
        QCOMPARE(fixture.get("items", "flour")->value(u"stock"), quarnel::Value(6.0));
        QCOMPARE(fixture.get("items", "bread")->value(u"stock"), quarnel::Value(6.0));
        QVERIFY(fixture.get("stock_lots", "lot-prd_1"));
        QVERIFY(fixture.get("stock_serials", "ser-1"));
        // Movement ids are built from the batch id, with c0 for the first consumption and o for
        // the output. The refusal cases look up the same ids to prove that nothing was written.
        QVERIFY(fixture.get("stock_movements", "prd_1-c0"));
        QVERIFY(fixture.get("stock_movements", "prd_1-o"));
        QCOMPARE(store.lists().productionBatches.size(), std::size_t(1));
        QCOMPARE(store.lists().productionBatches.front().status, ProductionBatchStatus::applied);
        // Only the first apply moved balances; no decision travels without being asked for.
        QCOMPARE(eventIdsOf(fixture, "stock_balance.saved"),
                 (QStringList{"balance-" + breadKey + "-production-prd_1",
                              "balance-" + flourKey + "-production-prd_1"}));
        QVERIFY(fixture.outboxOfType("production.saved").empty());
    }

    // The payload is a batch plus what another till needs to replay it. Those extra keys become
    // records of their own or are dropped, so the stored batch must contain none of them.
    void theStoredBatchKeepsNeitherTransferNorDecisionKeys() {
        StoreFixture fixture;
        test::TestStore& store = bakery(fixture);
        store.applyPendingProductionPayload(batchPayload(4));

        const quarnel::Map stored = *fixture.get("production_batches", "prd_1");
        for (const char* key : {"finishedLot", "finishedSerials", "usedSerials", "movements",
                                "expectedBalancesBefore", "sourceDeviceId", "sourceLabel", "resolution"})
            QVERIFY2(!stored.contains(QString::fromLatin1(key)), key);
        // The status comes out as applied because the apply succeeded here.
        QCOMPARE(stored.value(u"status"), quarnel::Value("applied"));
        QCOMPARE(stored.value(u"finishedItemName"), quarnel::Value("Pan"));
    }

    // A refusal must leave no half-applied batch, so the case looks for each kind of record the
    // apply could have left behind before trying again with negatives allowed.
    void aShortageRefusesTheWholeBatchUnlessNegativesAreAllowed() {
        StoreFixture fixture;
        test::TestStore& store = bakery(fixture);
        // 12 needed against 10 in stock. The message names the ingredient by its display name,
        // Harina, not by its id.
        QCOMPARE(test::refusal([&] { store.applyPendingProductionPayload(batchPayload(12)); }),
                 QStringLiteral("No hay suficiente existencia en esa bodega/ubicación (Harina)."));
        QCOMPARE(test::storedBalance(fixture, flourKey), std::optional(10.0));
        QVERIFY(!fixture.get("stock_movements", "prd_1-c0"));
        QVERIFY(!fixture.get("stock_lots", "lot-prd_1"));
        QVERIFY(!fixture.get("production_batches", "prd_1"));
        QVERIFY(fixture.outboxOfType("stock_balance.saved").empty());

        // The same payload can be applied after the refusal, since the first try left no batch
        // behind that would make this one look like a repeat.
        store.applyPendingProductionPayload(batchPayload(12), {.allowNegative = true});
        const quarnel::Map flour = *fixture.get("stock_balances", flourKey);
        // Taking 12 from 10 would give -2, but the balance stops at 0. As the stored quantity is
        // not below zero, the negative exception stays false too.
        QCOMPARE(flour.value(u"qty"), quarnel::Value(0.0));
        QCOMPARE(flour.value(u"negativeException"), quarnel::Value(false));
        QCOMPARE(fixture.get("items", "flour")->value(u"stock"), quarnel::Value(0.0));
    }

    void aMovementWithoutWarehouseIsKeptButMovesNoBalance() {
        StoreFixture fixture;
        test::TestStore& store = bakery(fixture);
        quarnel::Map payload = batchPayload(4);
        // An explicit movement with no warehouse stands in for the consumption. Without a place
        // there is no balance to take the 4 from, so the flour must stay at 10 while the movement
        // is still kept as history.
        payload.insert("movements",
                       quarnel::List{test::productionMovement("mv-x", StockMovementType::productionConsume,
                                                              "flour", -4, std::nullopt)});
        store.applyPendingProductionPayload(payload);

        QVERIFY(fixture.get("stock_movements", "mv-x"));
        QCOMPARE(test::storedBalance(fixture, flourKey), std::optional(10.0));
        QCOMPARE(fixture.get("items", "flour")->value(u"stock"), quarnel::Value(10.0));
    }

    // The batch, the settled conflict, its audit record and their events must all come out of a
    // single apply call, so that a conflict is not left open beside stock that has already moved.
    void anAcceptedConflictIsSettledInTheSameChange() {
        StoreFixture fixture;
        test::TestStore& store = bakery(fixture);
        // The user signed in here is the one recorded as resolving the conflict and as author of
        // the audit entry, u-admin in both.
        store.signIn(UserRole::admin);
        const quarnel::Map payload = batchPayload(4);
        InventoryConflict conflict = conflictOf(payload);
        store.persistInventoryConflict(conflict, false);
        // The payload must come back from the conflict unchanged, because it is what gets applied
        // when someone accepts it later.
        QCOMPARE(store.productionPayloadOf(conflict), std::optional(payload));

        // The conflict is passed by pointer and updated in place, so the caller's copy shows the
        // outcome without being read again from the store.
        store.applyPendingProductionPayload(payload, {.allowNegative = true,
                                                      .enqueueProductionResolution = true,
                                                      .resolutionNotes = QStringLiteral("Conteo revisado"),
                                                      .resolveConflict = &conflict});

        QCOMPARE(conflict.status, InventoryConflictStatus::accepted);
        QCOMPARE(conflict.resolvedByUserId, std::optional<QString>("u-admin"));
        QCOMPARE(store.openInventoryConflictCount(), 0);
        // Reading the record back proves that the new status and the notes reached the database
        // and not just the caller's object.
        const InventoryConflict stored =
            InventoryConflict::fromMap(*fixture.get("inventory_conflicts", "ic_prd_1"));
        QCOMPARE(stored.status, InventoryConflictStatus::accepted);
        QCOMPARE(stored.resolutionNotes, std::optional<QString>("Conteo revisado"));
        // The audit id comes from the action and the batch, ica_accept_prd_1, so it can be looked
        // up directly.
        const InventoryConflictAudit audit =
            InventoryConflictAudit::fromMap(*fixture.get("inventory_conflict_audit", "ica_accept_prd_1"));
        QCOMPARE(audit.action, QStringLiteral("accept"));
        QCOMPARE(audit.userId, QStringLiteral("u-admin"));
        // The snapshot shows the conflict after it was settled, not as it was while open.
        QCOMPARE(audit.snapshot.value(u"status"), quarnel::Value("accepted"));

        // Here the decision was asked for with enqueueProductionResolution, unlike in the first
        // case, where the same kind of payload left no production event.
        QCOMPARE(eventIdsOf(fixture, "production.saved"), QStringList{"production-prd_1-applied"});
        const quarnel::Map decision =
            fixture.outboxOfType("production.saved").front().value(u"payload").toMap();
        QCOMPARE(decision.value(u"resolution"), quarnel::Value("accepted"));
        QCOMPARE(decision.value(u"status"), quarnel::Value("applied"));
        // The decision event carries its movements, although the stored batch leaves that key out.
        QVERIFY(decision.value(u"movements").isList());
        QCOMPARE(eventIdsOf(fixture, "inventory_conflict.resolved"),
                 QStringList{"inventory_conflict.resolved-ic_prd_1"});
        QCOMPARE(eventIdsOf(fixture, "inventory_conflict_audit.saved"),
                 QStringList{"inventory_conflict_audit-ica_accept_prd_1"});
    }

    void aPayloadWithoutIdIsRefusedBeforeAnythingIsWritten() {
        StoreFixture fixture;
        test::TestStore& store = bakery(fixture);
        quarnel::Map payload = batchPayload(4);
        // Batch and movement ids depend on this id, so without it a repeat could not be recognised
        // and the payload has to be refused.
        payload.remove(u"id");
        QCOMPARE(test::refusal([&] { store.applyPendingProductionPayload(payload); }),
                 QStringLiteral("Producción pendiente sin id."));
        QVERIFY(!fixture.get("stock_movements", "prd_1-c0"));
    }

    // Deferring only postpones a decision, so a deferred conflict still counts as open, while a
    // rejected one is settled.
    void anOpenConflictCountsUntilItIsSettled() {
        StoreFixture fixture;
        test::TestStore& store = bakery(fixture);
        InventoryConflict conflict = conflictOf(batchPayload(4));
        store.persistInventoryConflict(conflict);
        // A new id on the same object makes a second record instead of overwriting the first.
        conflict.id = QStringLiteral("ic_deferred");
        conflict.status = InventoryConflictStatus::deferred;
        store.persistInventoryConflict(conflict);
        conflict.id = QStringLiteral("ic_rejected");
        conflict.status = InventoryConflictStatus::rejected;
        store.persistInventoryConflict(conflict);
        // Reloading makes the count come from the stored records and not from lists kept in
        // memory.
        store.reload();

        // The untouched and the deferred conflict count, the rejected one does not. The events
        // split the same way: two saved, one resolved.
        QCOMPARE(store.openInventoryConflictCount(), 2);
        QCOMPARE(fixture.outboxOfType("inventory_conflict.saved").size(), std::size_t(2));
        QCOMPARE(fixture.outboxOfType("inventory_conflict.resolved").size(), std::size_t(1));
    }
};

VELTO_TEST(ProductionApplyTest)
#include "tst_production_apply.moc"
