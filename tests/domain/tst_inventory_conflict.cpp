/*
 * Checks how stock conflicts, and the audit entries that record what was done about them, are read
 * from maps and written back. Two fixtures mark the extremes: one with just the required keys and
 * one with a value under each key, whose key list then serves as the reference for what any
 * conflict must write. The tests cover lossless round trips, defaults, fallbacks for unknown names
 * and refusal of wrong types. A last table ties each resolution choice to its stored name and its
 * wire name.
 */
#include "domain/models/stock/inventory_conflict.h"
#include "support/map_fixtures.h"

#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;


namespace {

// Both keys are required: leaving out either is refused further down. Other tests add one key at a
// time to this map.
const Map minimalConflict{{"id", "c1"}, {"createdAt", "2025-09-05T14:30:00.000"}};

// The fixture must gain any key that the writer gains, because the minimal test compares its
// written keys with these. createdAt has six decimals and resolvedAt three, so the round trip also
// requires microseconds to be written when present and left off when zero.
const Map fullConflict{
    {"id", "c1"},
    {"createdAt", "2025-09-05T14:30:00.000250"},
    {"itemId", "A"},
    {"itemName", "Harina"},
    {"kind", "wouldGoNegative"},
    {"localQty", 2.0},
    {"operationQty", -5.5},
    {"expectedQtyBefore", 7.0},
    {"operationType", "production.saved"},
    {"sourceDeviceId", "dev-2"},
    {"warehouseId", "wh_main"},
    {"warehouseName", "Bodega principal"},
    {"locationId", "loc_main"},
    {"locationName", "General"},
    {"sourceLabel", "Caja 2"},
    {"productionBatchId", "prd_1"},
    {"movementId", "mv_1"},
    {"consequence", "El lote quedó en espera."},
    {"status", "accepted"},
    {"payload", Map{{"qty", 5.5}, {"lines", quarnel::makeList("a", 1)}}},
    {"resolvedAt", "2025-09-06T10:00:00.000"},
    {"resolvedByUserId", "u1"},
    {"resolvedByUserName", "Ana"},
    {"resolutionNotes", "conteo físico"},
};

// Embeds the full conflict as its snapshot, so it must stay below it: globals in one file are
// initialised in the order of their definitions.
const Map fullAudit{{"id", "au1"},
                    {"conflictId", "c1"},
                    {"createdAt", "2025-09-06T10:00:00.000"},
                    {"action", "accept_idempotent"},
                    {"userId", "u1"},
                    {"userName", "Ana"},
                    {"notes", "ya aplicado"},
                    {"snapshot", fullConflict}};

} // namespace

// Tables again pair up by name, x_data with x; reading goes through the static fromMap and writing
// through toMap.
class TestInventoryConflict : public QObject {
    Q_OBJECT

private slots:
    // Keys are compared first, so a lost or added key fails before the values are looked at. The
    // conflict's nested payload and the audit's snapshot must come back unchanged as well.
    void fullDocumentsRoundTrip() {
        const Map conflict = InventoryConflict::fromMap(fullConflict).toMap();
        QCOMPARE(keysOf(conflict), keysOf(fullConflict));
        QVERIFY(conflict == fullConflict);

        const Map audit = InventoryConflictAudit::fromMap(fullAudit).toMap();
        QCOMPARE(keysOf(audit), keysOf(fullAudit));
        QVERIFY(audit == fullAudit);
    }

    // Text and quantities that are absent read as empty and zero, while the warehouse, consequence
    // and resolution time stay unset. Writing then produces the full set of keys, not just the two
    // that were given.
    void minimalConflictReadsDefaultsAndWritesEveryKey() {
        const InventoryConflict conflict = InventoryConflict::fromMap(minimalConflict);
        QCOMPARE(conflict.kind, InventoryConflictKind::concurrentConsume);
        QCOMPARE(conflict.status, InventoryConflictStatus::pending);
        // A conflict with no stored status counts as pending, and so still needs a decision.
        QVERIFY(conflict.isOpen());
        QCOMPARE(conflict.localQty, 0.0);
        QCOMPARE(conflict.operationQty, 0.0);
        QCOMPARE(conflict.expectedQtyBefore, 0.0);
        QCOMPARE(conflict.itemId, QString());
        QCOMPARE(conflict.itemName, QString());
        QCOMPARE(conflict.operationType, QString());
        QVERIFY(conflict.payload.isEmpty());
        QVERIFY(!conflict.warehouseId && !conflict.consequence && !conflict.resolvedAt);

        const Map written = conflict.toMap();
        QCOMPARE(keysOf(written), keysOf(fullConflict));
        QCOMPARE(written.value(u"kind"), Value("concurrentConsume"));
        QCOMPARE(written.value(u"status"), Value("pending"));
        // An absent payload is written as an empty map, whereas the unset optionals below are
        // written as null.
        QCOMPARE(written.value(u"payload"), Value(Map()));
        QVERIFY(written.value(u"resolvedAt").isNull());
        QVERIFY(written.value(u"warehouseId").isNull());
    }

    // An unknown name does not refuse the document but becomes the default. For the status that is
    // pending, so a conflict marked with the unrecognised "closed" shows as open rather than being
    // passed over.
    void enumsFallBack_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<InventoryConflictKind>("kind");
        QTest::addColumn<InventoryConflictStatus>("status");
        QTest::addColumn<bool>("open");
        QTest::newRow("unknown status")
            << with(minimalConflict, "status", "closed") << InventoryConflictKind::concurrentConsume
            << InventoryConflictStatus::pending << true;
        QTest::newRow("unknown kind")
            << with(minimalConflict, "kind", "negative") << InventoryConflictKind::concurrentConsume
            << InventoryConflictStatus::pending << true;
        // Deferring only postpones the decision, so the conflict stays open; adjusted and
        // rejected, in the rows below, end it.
        QTest::newRow("deferred is open")
            << with(with(minimalConflict, "status", "deferred"), "kind", "baseChanged")
            << InventoryConflictKind::baseChanged << InventoryConflictStatus::deferred << true;
        QTest::newRow("adjusted is closed")
            << with(minimalConflict, "status", "adjusted") << InventoryConflictKind::concurrentConsume
            << InventoryConflictStatus::adjusted << false;
        QTest::newRow("rejected is closed")
            << with(minimalConflict, "status", "rejected") << InventoryConflictKind::concurrentConsume
            << InventoryConflictStatus::rejected << false;
    }
    void enumsFallBack() {
        QFETCH(Map, stored);
        QFETCH(InventoryConflictKind, kind);
        QFETCH(InventoryConflictStatus, status);
        QFETCH(bool, open);
        const InventoryConflict conflict = InventoryConflict::fromMap(stored);
        QCOMPARE(conflict.kind, kind);
        QCOMPARE(conflict.status, status);
        QCOMPARE(conflict.isOpen(), open);
        // What is written is the status as understood, not the text that was read: "closed" comes
        // in and "pending" goes out.
        QCOMPARE(conflict.toMap().value(u"status"), Value(inventoryConflictStatusNames.name(status)));
    }

    // The resolution time may be unreadable without losing the conflict, in contrast to createdAt,
    // which is refused when it is not a date.
    void resolvedAtIsLenient_data() {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<bool>("present");
        QTest::newRow("not a date") << Value("mañana") << false;
        // The digits look like a date, but a number is not taken as one; only text is.
        QTest::newRow("number") << Value(20250906) << false;
        QTest::newRow("map") << Value(Map{}) << false;
        QTest::newRow("date") << Value("2025-09-06T10:00:00.000") << true;
    }
    void resolvedAtIsLenient() {
        QFETCH(Value, stored);
        QFETCH(bool, present);
        const InventoryConflict conflict =
            InventoryConflict::fromMap(with(minimalConflict, "resolvedAt", stored));
        QCOMPARE(conflict.resolvedAt.has_value(), present);
        // An unreadable value is not carried along: writing puts null in its place.
        QCOMPARE(conflict.toMap().value(u"resolvedAt").isNull(), !present);
    }

    // The reader is itself a column, so one test body serves both conflicts and audits.
    void readersRefuseBadDocuments_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<Reader>("read");
        const Reader conflict = readerOf<InventoryConflict>();
        const Reader audit = readerOf<InventoryConflictAudit>();
        QTest::newRow("conflict without id") << Map{{"createdAt", "2025-09-05T14:30:00.000"}} << conflict;
        QTest::newRow("conflict with numeric id") << with(minimalConflict, "id", 3) << conflict;
        QTest::newRow("conflict without createdAt") << Map{{"id", "c"}} << conflict;
        QTest::newRow("conflict with unreadable createdAt")
            << with(minimalConflict, "createdAt", "hoy") << conflict;
        QTest::newRow("number in itemName") << with(minimalConflict, "itemName", 5) << conflict;
        QTest::newRow("list in payload") << with(minimalConflict, "payload", List{}) << conflict;
        // A quantity held as text is refused, not converted.
        QTest::newRow("text in localQty") << with(minimalConflict, "localQty", "2") << conflict;
        // A wrong type is treated more strictly than an unknown name: a number here throws, while
        // the text "negative" falls back in the table above.
        QTest::newRow("number in kind") << with(minimalConflict, "kind", 1) << conflict;
        // Optional does not mean loosely typed: consequence may be absent, but if present it must
        // be text.
        QTest::newRow("bool in consequence") << with(minimalConflict, "consequence", true) << conflict;
        QTest::newRow("audit without conflictId")
            << Map{{"id", "a"}, {"createdAt", "2025-09-05T14:30:00.000"}} << audit;
        QTest::newRow("audit with unreadable createdAt")
            << Map{{"id", "a"}, {"conflictId", "c"}, {"createdAt", "x"}} << audit;
        // The snapshot has to be a real map; text that merely looks like an empty object is
        // refused.
        QTest::newRow("audit with text snapshot") << with(fullAudit, "snapshot", "{}") << audit;
        QTest::newRow("audit with numeric notes") << with(fullAudit, "notes", 4) << audit;
    }
    void readersRefuseBadDocuments() {
        QFETCH(Map, stored);
        QFETCH(Reader, read);
        QVERIFY_THROWS_EXCEPTION(Error, read(stored));
    }

    // Even the action and the user may be missing and read as empty text, while notes stay unset.
    // All the keys of the full audit are still written.
    void auditDefaults() {
        const InventoryConflictAudit audit = InventoryConflictAudit::fromMap(
            Map{{"id", "a"}, {"conflictId", "c"}, {"createdAt", "2025-09-05T14:30:00.000"}});
        QCOMPARE(audit.userName, QString());
        QCOMPARE(audit.userId, QString());
        QCOMPARE(audit.action, QString());
        QVERIFY(!audit.notes);
        QVERIFY(audit.snapshot.isEmpty());
        QCOMPARE(keysOf(audit.toMap()), keysOf(fullAudit));
    }

    // The two tables differ for the first two choices: keepLocal is stored under that name but
    // travels as "client", and acceptRemote travels as "server". Using one table in place of the
    // other would go unnoticed for edit, whose names are equal.
    void resolutionChoiceNames_data() {
        QTest::addColumn<ConflictResolutionChoice>("choice");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("wire");
        QTest::newRow("keep local") << ConflictResolutionChoice::keepLocal << "keepLocal"
                                    << "client";
        QTest::newRow("accept remote") << ConflictResolutionChoice::acceptRemote << "acceptRemote"
                                       << "server";
        QTest::newRow("edit") << ConflictResolutionChoice::edit << "edit"
                              << "edit";
    }
    void resolutionChoiceNames() {
        QFETCH(ConflictResolutionChoice, choice);
        QFETCH(QString, stored);
        QFETCH(QString, wire);
        QCOMPARE(conflictResolutionChoiceNames.name(choice), stored);
        QCOMPARE(conflictResolutionChoiceWireNames.name(choice), wire);
        // The wire name must also lead back to the same choice, so no two choices here may share
        // one.
        QCOMPARE(conflictResolutionChoiceWireNames.find(wire), std::optional(choice));
    }
};

VELTO_TEST(TestInventoryConflict)
#include "tst_inventory_conflict.moc"
