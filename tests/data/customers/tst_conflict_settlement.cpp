/*
 * Drives inventory conflicts through the four decisions a store offers (accept, reject, settle by
 * count, defer) and checks what each leaves behind. A test seeds a small bakery, persists a
 * conflict about a production batch or about stock at one place, takes the decision, then reads
 * the database through the fixture. The conflict object passed in is updated by the decision and
 * must match its stored record. Balances, batch status, audit entries and outbox events are
 * compared together, because a refusal has to leave them untouched. Seeding ends with a cleared
 * outbox, so the events found later belong to the decision.
 */
#include "data/customers/conflict_blockers.h"
#include "data/production/production_payload.h"
#include "quarnel/api/record_snapshot.h"
#include "support/domain_metatypes.h"
#include "support/map_fixtures.h"
#include "support/store_fixtures.h"
#include "support/sync_samples.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::refusal;
using test::sampleRecord;
using test::StoreFixture;
using test::TestStore;
using test::with;

namespace {

// A balance key is article, warehouse and location joined by "|". The same text serves as the
// record's id and appears inside balance event ids.
const QString flourKey = QStringLiteral("flour|wh_main|loc_main");
const QString breadKey = QStringLiteral("bread|wh_main|loc_main");
// These texts are compared whole with what the store throws, so a change of wording or punctuation
// there has to be repeated here.
const QString notAdmin = QStringLiteral("Sólo el administrador puede resolver conflictos.");
// Used for a conflict about one place. A batch that falls short gets a longer text that also lists
// the short articles.
const QString placeWouldGoNegative = QStringLiteral(
    "No se puede aceptar: dejaría existencia negativa. Haz un ajuste físico o autoriza con motivo.");
const QString appliedNotRejected =
    QStringLiteral("Esta producción ya se aplicó en este dispositivo; no se puede rechazar. Acéptala para "
                   "cerrar el conflicto o corrige la existencia con un ajuste físico.");
const QString reasonMissing =
    QStringLiteral("Indica un motivo administrativo para aceptar inventario negativo.");

// Splits the key to fill the record: "flour|wh_main|loc_main" gives article flour, warehouse
// wh_main and location loc_main. The key must have three parts, since they are indexed without a
// check.
quarnel::Map balance(const QString& key, double qty) {
    const QStringList parts = key.split(u'|');
    return StockBalance{.id = key,
                        .itemId = parts[0],
                        .warehouseId = parts[1],
                        .locationId = parts[2],
                        .qty = qty,
                        .negativeException = false}
        .toMap();
}

// Quantities are signed: stock leaving is negative, stock arriving is positive. The movement is
// tied to batch prd_1, the same id that the stored batch and the production conflict use.
quarnel::Map movement(const QString& id, StockMovementType type, const QString& itemId,
                      const QString& itemName, double qty,
                      const QString& locationId = QStringLiteral("loc_main")) {
    StockMovement record;
    record.id = id;
    record.createdAt = test::syncMoment;
    record.type = type;
    record.itemId = itemId;
    record.itemName = itemName;
    record.qty = qty;
    record.warehouseId = QStringLiteral("wh_main");
    record.locationId = locationId;
    record.productionBatchId = QStringLiteral("prd_1");
    return record.toMap();
}

// Does not flip the sign, so callers pass the negative amount themselves.
quarnel::Map consumption(const QString& id, double qty) {
    return movement(id, StockMovementType::productionConsume, QStringLiteral("flour"),
                    QStringLiteral("Harina"), qty);
}

// Another till made 6 bread from `flourTaken` flour.
quarnel::Map batchPayload(double flourTaken) {
    ProductionBatch batch;
    batch.id = QStringLiteral("prd_1");
    batch.finishedItemId = QStringLiteral("bread");
    batch.finishedItemName = QStringLiteral("Pan");
    batch.plannedQty = 6;
    batch.actualQty = 6;
    batch.createdAt = test::syncMoment;
    quarnel::Map payload = batch.toMap();
    // The batch map is extended with what the other device sent along. With `flourTaken` 4 the
    // list holds mv-c at -4 flour and mv-o at +6 bread; tests later look for mv-c to tell whether
    // the batch was really applied.
    payload.insert("movements",
                   quarnel::List{consumption("mv-c", -flourTaken),
                                 movement("mv-o", StockMovementType::productionOutput, "bread", "Pan", 6)});
    // Says the other till also started from 10 flour, the amount bakery() seeds here.
    payload.insert("expectedBalancesBefore", quarnel::Map{{flourKey, 10.0}});
    payload.insert("sourceDeviceId", "other-till");
    payload.insert("sourceLabel", "Caja other-ti");
    return payload;
}

// Flour at 10 and bread at 0 at the default place; the batch of another till set aside or, with a
// status, recorded as such.
TestStore& bakery(StoreFixture& fixture,
                  std::optional<ProductionBatchStatus> batchStatus = ProductionBatchStatus::pendingConflict) {
    // The article's stock and its balance at the default place are both set to 10, so the two
    // agree at the start. Bread has no balance record, which balanceQty() reads as 0.
    TestStore& store = fixture.start();
    fixture.put("items", "flour", with(sampleRecord<CatalogItem>("flour"), "stock", 10.0));
    fixture.put("items", "bread", sampleRecord<CatalogItem>("bread"));
    fixture.put("stock_balances", flourKey, balance(flourKey, 10.0));
    // The stored batch takes 4 flour whatever amount the conflict carries. Passing std::nullopt
    // stores no batch at all.
    if (batchStatus)
        fixture.put("production_batches", "prd_1",
                    productionRecordOf(batchPayload(4), "prd_1", *batchStatus));
    // Clearing comes after the seeding so that tests can count events exactly; reload() then makes
    // the store read the seeded records, and the administrator is signed in last.
    fixture.clearOutbox();
    store.reload();
    store.signIn(UserRole::admin);
    return store;
}

// The batch travels nested in the conflict's payload under "productionPayload", next to its id.
// `flourTaken` decides whether it fits the 10 in stock: 4 leaves 6, while 12 would leave -2. The
// returned copy is the one that decisions then update.
InventoryConflict productionConflict(TestStore& store, double flourTaken) {
    InventoryConflict conflict;
    conflict.id = QStringLiteral("ic_prd_1");
    conflict.createdAt = test::syncMoment;
    conflict.itemId = QStringLiteral("flour");
    conflict.itemName = QStringLiteral("Harina");
    conflict.kind = InventoryConflictKind::wouldGoNegative;
    conflict.operationType = QStringLiteral("production.saved");
    conflict.warehouseId = QStringLiteral("wh_main");
    conflict.locationId = QStringLiteral("loc_main");
    conflict.productionBatchId = QStringLiteral("prd_1");
    conflict.payload =
        quarnel::Map{{"productionBatchId", "prd_1"}, {"productionPayload", batchPayload(flourTaken)}};
    // Persisting with false queues no inventory_conflict.saved event; verifyUntouched() relies on
    // that, as it expects none after a refused decision.
    store.persistInventoryConflict(conflict, false);
    store.reload();
    return conflict;
}

// A stock change of another device at the flour's place; `payload` is what it sent.
InventoryConflict placeConflict(TestStore& store, double operationQty, const quarnel::Map& payload = {},
                                bool placed = true) {
    // `operationQty` is the signed change the other device made. With `placed` false the warehouse
    // and location stay unset, which lets tests see where the store falls back to.
    InventoryConflict conflict;
    conflict.id = QStringLiteral("ic_inv_flour_1");
    conflict.createdAt = test::syncMoment;
    conflict.itemId = QStringLiteral("flour");
    conflict.itemName = QStringLiteral("Harina");
    conflict.kind = InventoryConflictKind::baseChanged;
    conflict.operationQty = operationQty;
    conflict.operationType = QStringLiteral("inventory.saved");
    if (placed) {
        conflict.warehouseId = QStringLiteral("wh_main");
        conflict.locationId = QStringLiteral("loc_main");
    }
    conflict.payload = payload;
    store.persistInventoryConflict(conflict, false);
    store.reload();
    return conflict;
}

// Reads the database rather than the store's memory. A missing record gives 0, so a balance of 0
// does not prove that a record exists.
double balanceQty(const StoreFixture& fixture, const QString& key) {
    const auto record = fixture.get("stock_balances", key);
    return record ? StockBalance::fromMap(*record).qty : 0.0;
}

// The record must exist: the lookup result is dereferenced without a check.
InventoryConflict storedConflict(const StoreFixture& fixture, const QString& id) {
    return InventoryConflict::fromMap(*fixture.get("inventory_conflicts", id));
}

// Reads the audit entries straight from the database. Tests check the size before they index the
// result.
std::vector<InventoryConflictAudit> audits(const StoreFixture& fixture) {
    std::vector<InventoryConflictAudit> found;
    for (const quarnel::RecordSnapshot& record :
         fixture.storeRef("inventory_conflict_audit").find(*fixture.data.db))
        found.push_back(InventoryConflictAudit::fromMap(record.value()));
    return found;
}

// Keeps the order in which the outbox lists the events, so a comparison against a list also checks
// their order.
QStringList eventIdsOf(const StoreFixture& fixture, const QString& type) {
    QStringList ids;
    for (const quarnel::Map& event : fixture.outboxOfType(type))
        ids.append(event.value(u"id").toText());
    return ids;
}

// Every decision a screen can take on a conflict, by name; a count reads 7.
void decide(TestStore& store, const QString& decision, InventoryConflict& conflict) {
    // Accept and reject are called without options, so no notes are given and negative stock is
    // not authorised. A name other than the first three defers.
    if (decision == "accept")
        store.acceptInventoryConflict(conflict);
    else if (decision == "reject")
        store.rejectInventoryConflict(conflict);
    else if (decision == "count")
        store.resolveInventoryConflictWithCount(conflict, 7);
    else
        store.deferInventoryConflict(conflict);
}

// The store's conflict record, its audit and its events are as they were before the decision.
void verifyUntouched(const StoreFixture& fixture, const InventoryConflict& before,
                     const InventoryConflict& after) {
    // Two comparisons are needed: the caller's object must not have been altered by a refused
    // decision, and neither must the stored record.
    QCOMPARE(after.toMap(), before.toMap());
    QCOMPARE(storedConflict(fixture, before.id).toMap(), before.toMap());
    QVERIFY(audits(fixture).empty());
    QVERIFY(fixture.outboxOfType("inventory_conflict.saved").empty());
    QVERIFY(fixture.outboxOfType("inventory_conflict.resolved").empty());
    QVERIFY(fixture.outboxOfType("stock_balance.saved").empty());
    QVERIFY(fixture.outboxOfType("production.saved").empty());
    // The 10 is the amount bakery() seeds, so this helper suits only tests that have not moved
    // flour beforehand.
    QCOMPARE(balanceQty(fixture, flourKey), 10.0);
}

} // namespace

// A slot with a matching _data() runs once per row, fetching its columns by name. Slots that use a
// store build their own fixture, so rows and tests can run in any order.
class ConflictSettlementTest : public QObject {
    Q_OBJECT

private slots:
    // Four decisions by three roles give twelve rows, named like "accept by cashier".
    void onlyAnAdministratorDecides_data() {
        QTest::addColumn<QString>("decision");
        QTest::addColumn<QString>("role");
        for (const char* decision : {"accept", "reject", "count", "defer"}) {
            for (const char* role : {"cashier", "wms", "nobody"})
                QTest::addRow("%s by %s", decision, role) << decision << role;
        }
    }

    void onlyAnAdministratorDecides() {
        QFETCH(QString, decision);
        QFETCH(QString, role);
        StoreFixture fixture;
        TestStore& store = bakery(fixture);
        InventoryConflict conflict = productionConflict(store, 4);
        // The seeding signed in an administrator, so that user has to be replaced. A role name
        // that find() does not know leads to lock(), which leaves the store with no one signed in.
        if (const std::optional<UserRole> signedIn = userRoleNames.find(role))
            store.signIn(*signedIn);
        else
            store.lock();
        // The copy must be taken before the decision, because decide() receives the conflict by
        // reference and may change it.
        const InventoryConflict before = conflict;

        QCOMPARE(refusal([&] { decide(store, decision, conflict); }), notAdmin);
        verifyUntouched(fixture, before, conflict);
        // The batch set aside has to stay open too, so that an administrator can still decide on
        // it.
        QCOMPARE(fixture.get("production_batches", "prd_1")->value(u"status"),
                 quarnel::Value("pendingConflict"));
    }

    // Twelve rows again: each decision is tried on a conflict already accepted, rejected or
    // adjusted.
    void aSettledConflictIsLeftAlone_data() {
        QTest::addColumn<QString>("decision");
        QTest::addColumn<QString>("status");
        for (const char* decision : {"accept", "reject", "count", "defer"}) {
            for (const char* status : {"accepted", "rejected", "adjusted"})
                QTest::addRow("%s of %s", decision, status) << decision << status;
        }
    }

    void aSettledConflictIsLeftAlone() {
        QFETCH(QString, decision);
        QFETCH(QString, status);
        StoreFixture fixture;
        TestStore& store = bakery(fixture);
        InventoryConflict conflict = productionConflict(store, 4);
        // The settled state is written and reloaded before the decision, with another user as the
        // resolver. If the store settled the conflict again, "u-other" and the earlier time would
        // be overwritten and the comparison below would fail.
        conflict.status = *inventoryConflictStatusNames.find(status);
        conflict.resolvedAt = test::syncMoment;
        conflict.resolvedByUserId = QStringLiteral("u-other");
        store.persistInventoryConflict(conflict, false);
        store.reload();
        const InventoryConflict before = conflict;

        // An empty text means that nothing was thrown: deciding again is ignored quietly rather
        // than refused.
        QCOMPARE(refusal([&] { decide(store, decision, conflict); }), QString());
        verifyUntouched(fixture, before, conflict);
        QCOMPARE(store.openInventoryConflictCount(), 0);
    }

    // Accepting adds the signed change to what the place holds now: 10 + 3 = 13, 10 - 10 = 0, and
    // 10 - 13 = -3, which needs authorisation. Where an error is expected, the balance column
    // repeats the untouched 10.
    void acceptingAPlaceConflictAddsItsChangeAtThePlace_data() {
        QTest::addColumn<double>("operationQty");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<bool>("allowNegative");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("balance");
        // Flour stands at 10.
        QTest::newRow("an increase") << 3.0 << true << false << ""
                                     << "" << 13.0;
        // The conflict names no warehouse or location, yet the balance expected to change is the
        // one at wh_main and loc_main.
        QTest::newRow("without a place: the default one") << 3.0 << false << false << ""
                                                          << "" << 13.0;
        // Ending at exactly 0 is allowed without authorisation; only a result below zero is
        // refused.
        QTest::newRow("a decrease that fits") << -10.0 << true << false << ""
                                              << "" << 0.0;
        QTest::newRow("below zero") << -13.0 << true << false << "" << placeWouldGoNegative << 10.0;
        QTest::newRow("below zero, authorised") << -13.0 << true << true << "Merma"
                                                << "" << -3.0;
        // Two blanks are passed on as a given reason, since only an empty string becomes
        // std::nullopt, and the store must still treat them as missing.
        QTest::newRow("authorised without a reason")
            << -13.0 << true << true << "  " << reasonMissing << 10.0;
        // For a conflict about a place, asking for authorisation requires a reason even when the
        // result, 13, would not be negative.
        QTest::newRow("an increase still needs the reason")
            << 3.0 << true << true << "" << reasonMissing << 10.0;
    }

    void acceptingAPlaceConflictAddsItsChangeAtThePlace() {
        QFETCH(double, operationQty);
        QFETCH(bool, placed);
        QFETCH(bool, allowNegative);
        QFETCH(QString, notes);
        QFETCH(QString, error);
        QFETCH(double, balance);
        StoreFixture fixture;
        TestStore& store = bakery(fixture, std::nullopt);
        InventoryConflict conflict = placeConflict(store, operationQty, {}, placed);
        // An empty column stands for no notes at all, so the stored value can be compared with an
        // unset optional.
        const std::optional<QString> reason = notes.isEmpty() ? std::nullopt : std::optional(notes);

        QCOMPARE(refusal([&] {
                     store.acceptInventoryConflict(conflict,
                                                   {.notes = reason, .allowNegative = allowNegative});
                 }),
                 error);
        QCOMPARE(balanceQty(fixture, flourKey), balance);
        // The store's own view has to agree with the database, after a refusal as well as after a
        // change.
        QCOMPARE(store.stockAtBalanceKey(flourKey), balance);
        // A refused acceptance leaves the conflict pending in memory and on disk and writes no
        // audit entry, so it can be tried again later.
        if (!error.isEmpty()) {
            QCOMPARE(conflict.status, InventoryConflictStatus::pending);
            QCOMPARE(storedConflict(fixture, conflict.id).status, InventoryConflictStatus::pending);
            QVERIFY(audits(fixture).empty());
            return;
        }
        // The mark is set only where the balance ends below zero, as in the authorised row at -3;
        // at 0 or 13 it stays false.
        QCOMPARE(StockBalance::fromMap(*fixture.get("stock_balances", flourKey)).negativeException,
                 balance < 0);
        // The article's total follows the balance, because this place is the only one that holds
        // flour.
        QCOMPARE(fixture.get("items", "flour")->value(u"stock"), quarnel::Value(balance));
        const InventoryConflict stored = storedConflict(fixture, conflict.id);
        QCOMPARE(stored.toMap(), conflict.toMap());
        QCOMPARE(stored.status, InventoryConflictStatus::accepted);
        QCOMPARE(stored.resolvedByUserId, std::optional<QString>("u-admin"));
        QCOMPARE(stored.resolvedByUserName, std::optional<QString>("Usuario"));
        QVERIFY(stored.resolvedAt);
        QCOMPARE(stored.resolutionNotes, reason);
        QCOMPARE(store.openInventoryConflictCount(), 0);

        const std::vector<InventoryConflictAudit> logged = audits(fixture);
        QCOMPARE(logged.size(), std::size_t(1));
        // The audit id is generated here, so only its prefix is checked; its snapshot must equal
        // the conflict as settled, not as it was before.
        QVERIFY(logged[0].id.startsWith("ica_"));
        QCOMPARE(logged[0].action, QStringLiteral("accept"));
        QCOMPARE(logged[0].conflictId, conflict.id);
        QCOMPARE(logged[0].userId, QStringLiteral("u-admin"));
        QCOMPARE(logged[0].notes, reason);
        QCOMPARE(logged[0].snapshot, stored.toMap());

        const QStringList balanceEvents = eventIdsOf(fixture, "stock_balance.saved");
        QCOMPARE(balanceEvents.size(), 1);
        // The id carries a further part after the key, and so does the resolved event after the
        // conflict id. Only the fixed beginning can be compared.
        QVERIFY(balanceEvents[0].startsWith("balance-" + flourKey + "-"));
        const QStringList resolved = eventIdsOf(fixture, "inventory_conflict.resolved");
        QCOMPARE(resolved.size(), 1);
        QVERIFY(resolved[0].startsWith("inventory_conflict.resolved-ic_inv_flour_1-"));
        QCOMPARE(eventIdsOf(fixture, "inventory_conflict_audit.saved"),
                 QStringList{"inventory_conflict_audit-" + logged[0].id});
    }

    // A stock state carries the balances another device ended with; the article's whole stock is no
    // change for one place.
    void aStockStateConflictTakesThePlaceToItsIncomingBalance_data() {
        // The balance listed for the conflict's own place decides the result, and entries for
        // other places are passed over. In the first row the place goes to 7, not to loc_b's 5 and
        // not to 10 + 2 = 12.
        QTest::addColumn<quarnel::List>("incoming");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("balance");
        const QString otherPlace = QStringLiteral("flour|wh_main|loc_b");
        QTest::newRow("its balance there")
            << quarnel::List{balance(otherPlace, 5.0), balance(flourKey, 7.0)} << "" << 7.0;
        // A list that leaves the place out means nothing is left there, so the balance falls from
        // 10 to 0.
        QTest::newRow("none listed there") << quarnel::List{balance(otherPlace, 5.0)} << "" << 0.0;
        // An incoming balance below zero is refused like a change that would end there, and the 10
        // stays.
        QTest::newRow("negative there")
            << quarnel::List{balance(flourKey, -2.0)} << placeWouldGoNegative << 10.0;
    }

    void aStockStateConflictTakesThePlaceToItsIncomingBalance() {
        QFETCH(quarnel::List, incoming);
        QFETCH(QString, error);
        QFETCH(double, balance);
        StoreFixture fixture;
        TestStore& store = bakery(fixture, std::nullopt);
        // The whole article at 12 against 10 here: the change recorded is +2, whatever the place holds.
        InventoryConflict conflict = placeConflict(
            store, 2, quarnel::Map{{"itemId", "flour"}, {"stock", 12.0}, {"balances", incoming}});

        QCOMPARE(refusal([&] { store.acceptInventoryConflict(conflict); }), error);
        QCOMPARE(balanceQty(fixture, flourKey), balance);
        QCOMPARE(conflict.status,
                 error.isEmpty() ? InventoryConflictStatus::accepted : InventoryConflictStatus::pending);
    }

    // The batch is weighed against the flour at hand: taking 4 leaves 10 - 4 = 6, while taking 12
    // would leave -2 and is blocked unless authorised with a reason.
    void acceptingASetAsideBatchAppliesItAsOneChange_data() {
        QTest::addColumn<double>("flourTaken");
        QTest::addColumn<bool>("allowNegative");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("flour");
        // The middle sentence is the blocker text for the article, giving the quantity it would
        // end at and the quantity there is.
        const QString blocked =
            QStringLiteral("No se puede aceptar: dejaría existencia negativa. Harina: quedaría "
                           "-2 (hay 10). Haz un ajuste físico o autoriza inventario "
                           "negativo con motivo.");
        QTest::newRow("enough flour") << 4.0 << false << ""
                                      << "" << 6.0;
        // Differs from a conflict about a place: a batch that fits is accepted even if
        // authorisation is asked for without a reason.
        QTest::newRow("enough flour, authorised without a reason") << 4.0 << true << ""
                                                                   << "" << 6.0;
        QTest::newRow("short") << 12.0 << false << "" << blocked << 10.0;
        QTest::newRow("short, authorised without a reason") << 12.0 << true << " " << reasonMissing << 10.0;
        // Although 10 - 12 is -2, the balance expected after an authorised batch is 0, and the
        // test also expects no negative mark on it.
        QTest::newRow("short, authorised") << 12.0 << true << "Harina en tránsito"
                                           << "" << 0.0;
    }

    void acceptingASetAsideBatchAppliesItAsOneChange() {
        QFETCH(double, flourTaken);
        QFETCH(bool, allowNegative);
        QFETCH(QString, notes);
        QFETCH(QString, error);
        QFETCH(double, flour);
        StoreFixture fixture;
        TestStore& store = bakery(fixture);
        // The amount under test sits in the conflict's payload; the batch record stored by
        // bakery() still says 4. The rows with 12 therefore show that the payload is what gets
        // checked and applied.
        InventoryConflict conflict = productionConflict(store, flourTaken);
        const std::optional<QString> reason = notes.isEmpty() ? std::nullopt : std::optional(notes);

        QCOMPARE(refusal([&] {
                     store.acceptInventoryConflict(conflict,
                                                   {.notes = reason, .allowNegative = allowNegative});
                 }),
                 error);
        QCOMPARE(balanceQty(fixture, flourKey), flour);
        // After a refusal neither the movement nor the batch status may have changed. Stock, batch
        // and conflict go through together or not at all.
        if (!error.isEmpty()) {
            QCOMPARE(conflict.status, InventoryConflictStatus::pending);
            QCOMPARE(fixture.get("production_batches", "prd_1")->value(u"status"),
                     quarnel::Value("pendingConflict"));
            QVERIFY(!fixture.get("stock_movements", "mv-c"));
            QVERIFY(audits(fixture).empty());
            return;
        }
        QCOMPARE(StockBalance::fromMap(*fixture.get("stock_balances", flourKey)).negativeException, false);
        // Bread had no balance before, so the output of 6 has to create one.
        QCOMPARE(balanceQty(fixture, breadKey), 6.0);
        QCOMPARE(fixture.get("production_batches", "prd_1")->value(u"status"), quarnel::Value("applied"));
        QCOMPARE(conflict.status, InventoryConflictStatus::accepted);
        QCOMPARE(conflict.resolutionNotes, reason);
        QCOMPARE(storedConflict(fixture, "ic_prd_1").toMap(), conflict.toMap());
        const std::vector<InventoryConflictAudit> logged = audits(fixture);
        QCOMPARE(logged.size(), std::size_t(1));
        // For a batch the audit id is built from the action and the batch id, so it can be
        // compared whole; for a place only the prefix is known beforehand.
        QCOMPARE(logged[0].id, QStringLiteral("ica_accept_prd_1"));
        QCOMPARE(logged[0].action, QStringLiteral("accept"));
        QCOMPARE(logged[0].userId, QStringLiteral("u-admin"));
        QCOMPARE(logged[0].notes, reason);

        // The event ids derive from the balance key and the batch, without a varying part, and
        // bread is listed before flour.
        QCOMPARE(eventIdsOf(fixture, "stock_balance.saved"),
                 (QStringList{"balance-" + breadKey + "-production-prd_1",
                              "balance-" + flourKey + "-production-prd_1"}));
        QCOMPARE(eventIdsOf(fixture, "production.saved"), QStringList{"production-prd_1-applied"});
        // The production event also tells other devices how the batch was settled and by whom.
        const quarnel::Map decision =
            fixture.outboxOfType("production.saved").front().value(u"payload").toMap();
        QCOMPARE(decision.value(u"resolution"), quarnel::Value("accepted"));
        QCOMPARE(decision.value(u"resolvedByUserId"), quarnel::Value("u-admin"));
        QCOMPARE(eventIdsOf(fixture, "inventory_conflict.resolved"),
                 QStringList{"inventory_conflict.resolved-ic_prd_1"});
        QCOMPARE(eventIdsOf(fixture, "inventory_conflict_audit.saved"),
                 QStringList{"inventory_conflict_audit-ica_accept_prd_1"});
    }

    // Without notes the conflict gets a default text as its resolution; notes given by the user
    // replace it.
    void aBatchAlreadyAppliedIsAcceptedWithoutMovingStock_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("resolutionNotes");
        QTest::newRow("without notes") << ""
                                       << "Ya estaba aplicada";
        QTest::newRow("with notes") << "Visto"
                                    << "Visto";
    }

    void aBatchAlreadyAppliedIsAcceptedWithoutMovingStock() {
        QFETCH(QString, notes);
        QFETCH(QString, resolutionNotes);
        StoreFixture fixture;
        TestStore& store = bakery(fixture, ProductionBatchStatus::applied);
        // The payload takes 12, which would be short against 10. Acceptance must still pass
        // without authorisation, because the batch is already applied here and its stock is not
        // moved a second time.
        InventoryConflict conflict = productionConflict(store, 12);
        const std::optional<QString> reason = notes.isEmpty() ? std::nullopt : std::optional(notes);

        store.acceptInventoryConflict(conflict, {.notes = reason});

        QCOMPARE(balanceQty(fixture, flourKey), 10.0);
        QVERIFY(!fixture.get("stock_movements", "mv-c"));
        QCOMPARE(conflict.status, InventoryConflictStatus::accepted);
        QCOMPARE(conflict.resolutionNotes, std::optional(resolutionNotes));
        QCOMPARE(storedConflict(fixture, "ic_prd_1").toMap(), conflict.toMap());
        const std::vector<InventoryConflictAudit> logged = audits(fixture);
        QCOMPARE(logged.size(), std::size_t(1));
        // A separate action name tells this acceptance apart from one that moved stock. The audit
        // keeps the notes as given, unset in the first row, even though the conflict itself
        // receives the default text.
        QCOMPARE(logged[0].action, QStringLiteral("accept_idempotent"));
        QCOMPARE(logged[0].notes, reason);
        // Nothing changed in stock or in the batch, so no event goes out for them; the settled
        // conflict and its audit are still announced.
        QVERIFY(fixture.outboxOfType("stock_balance.saved").empty());
        QVERIFY(fixture.outboxOfType("production.saved").empty());
        QCOMPARE(fixture.outboxOfType("inventory_conflict.resolved").size(), std::size_t(1));
        QCOMPARE(eventIdsOf(fixture, "inventory_conflict_audit.saved"),
                 QStringList{"inventory_conflict_audit-" + logged[0].id});
    }

    void rejectingOrCountingClosesTheBatchSetAside_data() {
        QTest::addColumn<QString>("decision");
        QTest::addColumn<QString>("storedBatch");
        QTest::addColumn<QString>("batchAfter");
        QTest::addColumn<QString>("productionEvent");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("flour");
        // The values follow the order of the columns above: decision, stored batch, batch
        // afterwards, production event, resolution, conflict status, audit action and flour.
        QTest::newRow("reject, set aside") << "reject"
                                           << "pendingConflict"
                                           << "rejected"
                                           << "production-prd_1-rejected"
                                           << "rejected"
                                           << "rejected"
                                           << "reject" << 10.0;
        // An empty batch name matches no status, so bakery() stores no batch. Rejecting then
        // closes the conflict alone, and no production event is expected.
        QTest::newRow("reject, no batch here") << "reject"
                                               << ""
                                               << ""
                                               << ""
                                               << ""
                                               << "rejected"
                                               << "reject" << 10.0;
        // A count closes the batch as rejected too, but the event id and the resolution say that a
        // count did it. The conflict ends as adjusted, with flour at the 7 that decide() passes.
        QTest::newRow("count, set aside") << "count"
                                          << "pendingConflict"
                                          << "rejected"
                                          << "production-prd_1-count-rejected"
                                          << "physical_count"
                                          << "adjusted"
                                          << "physical_count" << 7.0;
        // A batch applied in the meantime keeps its status and sends no event; only the counted
        // stock and the conflict change.
        QTest::newRow("count, applied meanwhile") << "count"
                                                  << "applied"
                                                  << "applied"
                                                  << ""
                                                  << ""
                                                  << "adjusted"
                                                  << "physical_count" << 7.0;
    }

    void rejectingOrCountingClosesTheBatchSetAside() {
        QFETCH(QString, decision);
        QFETCH(QString, storedBatch);
        QFETCH(QString, batchAfter);
        QFETCH(QString, productionEvent);
        QFETCH(QString, resolution);
        QFETCH(QString, status);
        QFETCH(QString, action);
        QFETCH(double, flour);
        StoreFixture fixture;
        TestStore& store = bakery(fixture, productionBatchStatusNames.find(storedBatch));
        InventoryConflict conflict = productionConflict(store, 12);

        decide(store, decision, conflict);

        QCOMPARE(balanceQty(fixture, flourKey), flour);
        // Neither decision may let the other till's consumption in: the 7 comes from the count,
        // not from the batch's movements.
        QVERIFY(!fixture.get("stock_movements", "mv-c"));
        const auto batch = fixture.get("production_batches", "prd_1");
        // A missing batch reads as an empty string, which matches the row that stores none.
        QCOMPARE(batch ? batch->value(u"status").toText() : QString(), batchAfter);
        QCOMPARE(eventIdsOf(fixture, "production.saved"),
                 productionEvent.isEmpty() ? QStringList() : QStringList{productionEvent});
        if (!productionEvent.isEmpty()) {
            const quarnel::Map sent =
                fixture.outboxOfType("production.saved").front().value(u"payload").toMap();
            // The status sent is "rejected" after a count as well; the resolution is what
            // separates the two decisions.
            QCOMPARE(sent.value(u"status"), quarnel::Value("rejected"));
            QCOMPARE(sent.value(u"resolution"), quarnel::Value(resolution));
            QCOMPARE(sent.value(u"resolvedByUserId"), quarnel::Value("u-admin"));
            QCOMPARE(sent.value(u"resolvedByUserName"), quarnel::Value("Usuario"));
            // The payload in the conflict named "other-till" as its source. The event has to carry
            // this device instead, since the decision was taken here.
            QCOMPARE(sent.value(u"sourceDeviceId"), quarnel::Value(store.settings().deviceId));
            QVERIFY(sent.value(u"resolvedAt").isText());
            // The key must be present even without notes, with null as its value; leaving it out
            // would fail the check.
            QVERIFY(sent.contains(u"resolutionNotes") && sent.value(u"resolutionNotes").isNull());
        }

        QCOMPARE(conflict.status, *inventoryConflictStatusNames.find(status));
        QCOMPARE(conflict.resolvedByUserId, std::optional<QString>("u-admin"));
        QCOMPARE(conflict.resolutionNotes, std::optional<QString>());
        QCOMPARE(storedConflict(fixture, "ic_prd_1").toMap(), conflict.toMap());
        const std::vector<InventoryConflictAudit> logged = audits(fixture);
        QCOMPARE(logged.size(), std::size_t(1));
        QCOMPARE(logged[0].action, action);
        QCOMPARE(logged[0].notes, std::optional<QString>());
        QCOMPARE(logged[0].snapshot, conflict.toMap());
        QCOMPARE(eventIdsOf(fixture, "inventory_conflict_audit.saved"),
                 QStringList{"inventory_conflict_audit-" + logged[0].id});
        QCOMPARE(fixture.outboxOfType("inventory_conflict.resolved").size(), std::size_t(1));
    }

    // Both statuses count as open, so a conflict that was postponed meets the same refusal as a
    // fresh one.
    void aBatchAppliedHereIsNotRejected_data() {
        QTest::addColumn<InventoryConflictStatus>("status");
        QTest::newRow("pending") << InventoryConflictStatus::pending;
        QTest::newRow("deferred") << InventoryConflictStatus::deferred;
    }

    void aBatchAppliedHereIsNotRejected() {
        QFETCH(InventoryConflictStatus, status);
        StoreFixture fixture;
        TestStore& store = bakery(fixture, ProductionBatchStatus::applied);
        InventoryConflict conflict = productionConflict(store, 4);
        // The conflict was first persisted as created; it is written again with the row's status,
        // and the outbox is cleared afterwards so that verifyUntouched() sees only the decision.
        conflict.status = status;
        store.persistInventoryConflict(conflict, false);
        store.reload();
        fixture.clearOutbox();
        const InventoryConflict before = conflict;

        QCOMPARE(refusal([&] { store.rejectInventoryConflict(conflict); }), appliedNotRejected);
        verifyUntouched(fixture, before, conflict);
        QCOMPARE(fixture.get("production_batches", "prd_1")->value(u"status"), quarnel::Value("applied"));
        QCOMPARE(store.openInventoryConflictCount(), 1);

        // Acceptance stays possible after the refusal and is the way to close this conflict. The
        // flour remains at 10 because the batch was applied before.
        store.acceptInventoryConflict(conflict);
        QCOMPARE(storedConflict(fixture, "ic_prd_1").status, InventoryConflictStatus::accepted);
        QCOMPARE(balanceQty(fixture, flourKey), 10.0);
    }

    void aStockStateNamingABatchAppliedHereCanBeRejected() {
        StoreFixture fixture;
        TestStore& store = bakery(fixture, ProductionBatchStatus::applied);
        // This is a stock change that merely names the batch; it carries no production payload,
        // and its operation is inventory.saved. Rejecting it therefore must not run into the
        // refusal tested above, nor touch the applied batch.
        InventoryConflict conflict = placeConflict(store, -4);
        conflict.productionBatchId = QStringLiteral("prd_1");
        store.persistInventoryConflict(conflict, false);
        store.reload();

        store.rejectInventoryConflict(conflict);

        QCOMPARE(storedConflict(fixture, conflict.id).status, InventoryConflictStatus::rejected);
        QCOMPARE(fixture.get("production_batches", "prd_1")->value(u"status"), quarnel::Value("applied"));
        QVERIFY(fixture.outboxOfType("production.saved").empty());
        QCOMPARE(balanceQty(fixture, flourKey), 10.0);
    }

    // The count replaces the balance instead of applying the conflict's -4. With 10 on hand and
    // 2.5 counted, the movement records the difference, 2.5 - 10 = -7.5.
    void aCountLeavesItsMovementAtTheConflictsPlace() {
        StoreFixture fixture;
        TestStore& store = bakery(fixture, std::nullopt);
        InventoryConflict conflict = placeConflict(store, -4);
        store.resolveInventoryConflictWithCount(conflict, 2.5);

        QCOMPARE(balanceQty(fixture, flourKey), 2.5);
        const std::vector<StockMovement> movements = store.stockMovements({});
        QCOMPARE(movements.size(), std::size_t(1));
        const StockMovement& count = movements.front();
        QCOMPARE(count.type, StockMovementType::countAdjust);
        QCOMPARE(count.qty, -7.5);
        QCOMPARE(count.notes, std::optional<QString>("Ajuste por conflicto de inventario"));
        QCOMPARE(count.locationId, std::optional<QString>("loc_main"));
        QCOMPARE(conflict.status, InventoryConflictStatus::adjusted);
    }

    void aCountThatCannotBeTakenLeavesTheConflictOpen_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<double>("counted");
        QTest::addColumn<bool>("warehouseActive");
        QTest::addColumn<QString>("error");
        // Counting 10 where 10 is held would give a movement of 0, which is refused instead of
        // closing the conflict.
        QTest::newRow("the count matches")
            << "flour" << 10.0 << true << "El conteo coincide con la existencia de esta ubicación.";
        QTest::newRow("unknown article") << "ghost" << 4.0 << true << "Artículo no encontrado.";
        QTest::newRow("no active warehouse") << "flour" << 4.0 << false << "Bodega no válida.";
    }

    void aCountThatCannotBeTakenLeavesTheConflictOpen() {
        QFETCH(QString, itemId);
        QFETCH(double, counted);
        QFETCH(bool, warehouseActive);
        QFETCH(QString, error);
        StoreFixture fixture;
        TestStore& store = bakery(fixture);
        // The flag is rewritten in every row, with true where the warehouse should stay usable,
        // and the store has to reload before it sees the change.
        fixture.put("warehouses", "wh_main",
                    with(*fixture.get("warehouses", "wh_main"), "active", warehouseActive));
        store.reload();
        // Without a place of its own the conflict counts at the default warehouse.
        InventoryConflict conflict = placeConflict(store, -4, {}, false);
        // The article is changed after the conflict was built, so it is persisted again; otherwise
        // the stored record would still say flour and verifyUntouched() would fail. `before` is
        // copied only after that.
        conflict.itemId = itemId;
        store.persistInventoryConflict(conflict, false);
        const InventoryConflict before = conflict;

        QCOMPARE(refusal([&] { store.resolveInventoryConflictWithCount(conflict, counted); }), error);
        verifyUntouched(fixture, before, conflict);
        // A count that fails must not have closed the waiting batch on its way.
        QCOMPARE(fixture.get("production_batches", "prd_1")->value(u"status"),
                 quarnel::Value("pendingConflict"));
    }

    // Postponing changes the status but settles nothing: there is no resolver and no time of
    // resolution, and the conflict still counts as open. Doing it twice leaves two audit entries
    // and two events, not one overwritten record.
    void postponingKeepsTheConflictOpenAndLogsEachTime() {
        StoreFixture fixture;
        TestStore& store = bakery(fixture, std::nullopt);
        InventoryConflict conflict = placeConflict(store, -4);
        store.deferInventoryConflict(conflict);
        store.deferInventoryConflict(conflict);

        QCOMPARE(conflict.status, InventoryConflictStatus::deferred);
        QVERIFY(!conflict.resolvedAt);
        QCOMPARE(conflict.resolvedByUserId, std::optional<QString>());
        QCOMPARE(storedConflict(fixture, conflict.id).toMap(), conflict.toMap());
        QCOMPARE(store.openInventoryConflictCount(), 1);
        QCOMPARE(balanceQty(fixture, flourKey), 10.0);
        const std::vector<InventoryConflictAudit> logged = audits(fixture);
        QCOMPARE(logged.size(), std::size_t(2));
        for (const InventoryConflictAudit& audit : logged) {
            QCOMPARE(audit.action, QStringLiteral("defer"));
            QCOMPARE(audit.notes, std::optional<QString>());
            QCOMPARE(audit.snapshot.value(u"status"), quarnel::Value("deferred"));
        }
        // The ids must differ, or the second entry would replace the first.
        QVERIFY(logged[0].id != logged[1].id);
        const QStringList saved = eventIdsOf(fixture, "inventory_conflict.saved");
        QCOMPARE(saved.size(), 2);
        for (const QString& id : saved)
            QVERIFY(id.startsWith("inventory_conflict.saved-ic_inv_flour_1-"));
        QCOMPARE(fixture.outboxOfType("inventory_conflict_audit.saved").size(), std::size_t(2));

        // Still open, so it can be settled afterwards.
        store.rejectInventoryConflict(conflict);
        QCOMPARE(conflict.status, InventoryConflictStatus::rejected);
    }

    // The rows are evaluated against a single balance of 4 flour at the default place.
    // Consumptions are taken in order, each starting from what the one before it left, and one
    // that ends below zero adds a line.
    void blockersFollowWhatEachConsumptionLeaves_data() {
        QTest::addColumn<quarnel::Map>("payload");
        QTest::addColumn<QStringList>("blockers");
        const auto payloadOf = [](const quarnel::List& movements) {
            return quarnel::Map{{"id", "prd_1"}, {"movements", movements}};
        };
        // The first takes 4 to 1 and passes; the second finds 1 and would leave -2, so only it is
        // reported.
        QTest::newRow("two of 3 from 4") << payloadOf({consumption("a", -3), consumption("b", -3)})
                                         << QStringList{"Harina: quedaría -2 (hay 1)"};
        // If the output of 5 were added, the sum would be 4 - 3 + 5 - 3 = 3 and nothing would be
        // short. The expected line shows that it is left out.
        QTest::newRow("an output in between does not count")
            << payloadOf({consumption("a", -3),
                          movement("o", StockMovementType::productionOutput, "flour", "Harina", 5),
                          consumption("b", -3)})
            << QStringList{"Harina: quedaría -2 (hay 1)"};
        // The running amount goes on below zero: 4 - 5 = -1, then -1 - 0.254 = -1.254, which is
        // shown with two decimals as -1.25.
        QTest::newRow("each short consumption")
            << payloadOf({consumption("a", -5), consumption("b", -0.254)})
            << QStringList{"Harina: quedaría -1 (hay 4)", "Harina: quedaría -1.25 (hay -1)"};
        // The balance known is for loc_main, so loc_b counts as 0 and cannot borrow from it.
        QTest::newRow("a place without balance")
            << payloadOf({movement("c", StockMovementType::productionConsume, "flour", "Harina", -1,
                                   QStringLiteral("loc_b"))})
            << QStringList{"Harina: quedaría -1 (hay 0)"};
        // Using up exactly what is there leaves 0 and blocks nothing.
        QTest::newRow("within the balance") << payloadOf({consumption("a", -4)}) << QStringList();
        QTest::newRow("no movements") << quarnel::Map{{"id", "prd_1"}} << QStringList();
    }

    void blockersFollowWhatEachConsumptionLeaves() {
        QFETCH(quarnel::Map, payload);
        QFETCH(QStringList, blockers);
        // Calls the function directly with one balance, so the arithmetic is tested without a
        // store or a database.
        QCOMPARE(productionAcceptBlockersOf(payload, {StockBalance::fromMap(balance(flourKey, 4.0))}),
                 blockers);
    }

    // The batch takes 12 from 10 and gives one line. The change of -40 at a place would also end
    // below zero, but the list stays empty for it; its shortage is only reported when acceptance
    // is tried.
    void theStoreListsBlockersOnlyForABatch() {
        StoreFixture fixture;
        TestStore& store = bakery(fixture);
        QCOMPARE(store.productionAcceptBlockers(productionConflict(store, 12)),
                 QStringList{"Harina: quedaría -2 (hay 10)"});
        QCOMPARE(store.productionAcceptBlockers(placeConflict(store, -40)), QStringList());
    }
};

VELTO_TEST(ConflictSettlementTest)
#include "tst_conflict_settlement.moc"
