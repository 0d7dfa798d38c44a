/*
 * Pins down how stock records are read from and written to key-value maps, and the small rules
 * built on them. Full documents must survive a round trip unchanged; sparse or odd ones must
 * either throw or fall back, depending on the field. In general a missing or unknown value is more
 * likely to be tolerated than one of the wrong type, with exceptions that the tables spell out.
 * The remaining tests cover balance keys, location labels, when an alert is hidden, and which
 * inventory functions a kind of business gets. Variants are derived from shared full documents, so
 * each row differs in just what it tests.
 */
#include "core/clock.h"
#include "domain/inventory/inventory_capabilities.h"
#include "domain/models/stock/stock_alert.h"
#include "domain/models/stock/stock_balance.h"
#include "domain/models/stock/stock_lot.h"
#include "domain/models/stock/stock_movement.h"
#include "domain/models/stock/stock_serial.h"
#include "domain/models/stock/warehouse.h"
#include "support/domain_metatypes.h"
#include "support/map_fixtures.h"
#include "support/reading_times.h"

#include <QTest>
#include <functional>

using namespace velto;
using namespace velto::test;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;
using test::readingTime;


namespace {

// Has a value for each key a lot writes, in writing order, because the round trip compares the
// order too. The rows for bad lots change or remove one key of it, so the rest must stay valid.
const Map fullLot{{"id", "lot1"},
                  {"itemId", "A"},
                  {"code", "L-2025-09"},
                  {"qty", 4.5},
                  {"expiresAt", "2025-12-31T00:00:00.000"},
                  {"warehouseId", "wh1"},
                  {"locationId", "loc1"}};

// createdAt carries microseconds, so the round trip fails if a reader or writer cuts the time to
// milliseconds. The key order here is also the reference for a sparsely filled movement further
// down.
const Map fullMovement{
    {"id", "mv1"},
    {"createdAt", "2025-09-05T14:30:00.000123"},
    {"type", "transferOut"},
    {"itemId", "A"},
    {"itemName", "Harina"},
    {"qty", -2.5},
    {"lotId", "lot1"},
    {"lotCode", "L1"},
    {"serialId", "s1"},
    {"serial", "SN-1"},
    {"warehouseId", "wh1"},
    {"warehouseName", "Bodega principal"},
    {"locationId", "loc1"},
    {"locationName", "General · A / 3"},
    {"toWarehouseId", "wh2"},
    {"toWarehouseName", "Sucursal"},
    {"toLocationId", "loc2"},
    {"toLocationName", "Anaquel"},
    {"reason", "transfer"},
    {"purchaseId", "p1"},
    {"purchaseOrderId", "po1"},
    {"saleId", "s1"},
    {"productionBatchId", "prd1"},
    {"userId", "u1"},
    {"userName", "Ana"},
    {"notes", "traspaso"},
    {"conflict", true},
};

// active and isDefault are the opposite of what a reader assumes when they are missing, so a
// reader that ignored them would not pass the round trip. The four place parts also feed the
// longest path label.
const Map fullLocation{{"id", "loc1"}, {"warehouseId", "wh1"}, {"name", "General"},
                       {"zone", "A"},  {"aisle", "2"},         {"rack", "3"},
                       {"level", "B"}, {"active", false},      {"isDefault", true}};

} // namespace

// Tests with a _data slot run once per row of its table. Reader and RoundTrip are passed as
// columns, which lets one test body serve several record types.
class TestStockRecords : public QObject {
    Q_OBJECT

private slots:
    void fullDocumentsRoundTrip_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<RoundTrip>("roundTrip");
        QTest::newRow("lot") << fullLot << roundTripOf<StockLot>();
        QTest::newRow("serial") << Map{{"id", "sr1"},         {"itemId", "A"},     {"serial", "SN-9"},
                                       {"sold", true},        {"saleId", "sale1"}, {"warehouseId", "wh1"},
                                       {"locationId", "loc1"}}

                                << roundTripOf<StockSerial>();
        // The stored id equals the key joined from the three places. The case where the two differ
        // is covered by balanceRebuildsItsKey.
        QTest::newRow("balance") << Map{{"id", "A|wh1|loc1"},   {"itemId", "A"}, {"warehouseId", "wh1"},
                                        {"locationId", "loc1"}, {"qty", -3.25},  {"negativeException", true}}

                                 << roundTripOf<StockBalance>();
        QTest::newRow("movement") << fullMovement << roundTripOf<StockMovement>();
        // Both flags are stored against their defaults, active false and isDefault true, so that
        // they must really be read.
        QTest::newRow("warehouse") << Map{{"id", "wh2"},
                                          {"name", "Sucursal"},
                                          {"active", false},
                                          {"isDefault", true}}

                                   << roundTripOf<Warehouse>();
        QTest::newRow("location") << fullLocation << roundTripOf<WarehouseLocation>();
    }
    void fullDocumentsRoundTrip() {
        QFETCH(Map, stored);
        QFETCH(RoundTrip, roundTrip);
        const Map written = roundTrip(stored);
        // Comparing the key lists separately checks the order in which keys are written, and a
        // missing or extra key is reported by name before the whole maps are compared.
        QCOMPARE(keysOf(written), keysOf(stored));
        QVERIFY(written == stored);
    }

    // Each row must fail for its one bad field. Balances and alert states can be read from an
    // empty map, so their rows need no other keys; the other types start from documents that are
    // otherwise complete enough to be read.
    void readersRefuseBadDocuments_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<Reader>("read");
        const Reader lot = readerOf<StockLot>();
        const Reader movement = readerOf<StockMovement>();
        const Reader warehouse = readerOf<Warehouse>();
        const Reader location = readerOf<WarehouseLocation>();
        const Reader serial = readerOf<StockSerial>();
        const Reader balance = readerOf<StockBalance>();
        // Reading an alert state also needs a time to fall back on, so its reader is bound to a
        // fixed one.
        const Reader alert = readerOf<StockAlertState>(readingTime);

        QTest::newRow("lot without qty") << without(fullLot, "qty") << lot;
        // Text is not converted to a number, even if it looks like one.
        QTest::newRow("lot with text qty") << with(fullLot, "qty", "3") << lot;
        // The type matters here, not the content: a number is refused, whereas unreadable text
        // such as "pronto" is accepted and gives no expiry.
        QTest::newRow("lot with numeric expiry") << with(fullLot, "expiresAt", 20251231) << lot;
        QTest::newRow("lot without code") << without(fullLot, "code") << lot;
        QTest::newRow("lot with null id") << with(fullLot, "id", Value()) << lot;
        QTest::newRow("movement without createdAt") << without(fullMovement, "createdAt") << movement;
        // A movement has no fallback for its time, so unreadable text is refused here although a
        // lot's expiry and an alert's updatedAt tolerate it.
        QTest::newRow("movement with unreadable createdAt")
            << with(fullMovement, "createdAt", "ayer") << movement;
        QTest::newRow("movement with numeric id") << with(fullMovement, "id", 7) << movement;
        // A type that is not text throws; text that names no known type becomes an adjustment
        // instead.
        QTest::newRow("movement with numeric type") << with(fullMovement, "type", 3) << movement;
        QTest::newRow("movement with text qty") << with(fullMovement, "qty", "1") << movement;
        QTest::newRow("movement with numeric notes") << with(fullMovement, "notes", 1) << movement;
        QTest::newRow("warehouse active as text") << Map{{"id", "w"}, {"active", "false"}} << warehouse;
        QTest::newRow("warehouse without id") << Map{{"name", "Bodega"}} << warehouse;
        QTest::newRow("location with numeric zone") << with(fullLocation, "zone", 1) << location;
        // sold must be a real boolean. The balance's negativeException is more lenient and reads
        // other values as false.
        QTest::newRow("serial sold as text")
            << Map{{"id", "s"}, {"itemId", "A"}, {"serial", "1"}, {"sold", "yes"}} << serial;
        QTest::newRow("balance with text qty") << Map{{"qty", "4"}} << balance;
        QTest::newRow("balance with numeric item") << Map{{"itemId", 4}} << balance;
        QTest::newRow("alert with numeric previous level") << Map{{"previousLevel", 2}} << alert;
        QTest::newRow("alert with text available") << Map{{"available", "3"}} << alert;
        QTest::newRow("alert with numeric silence") << Map{{"silencedUntil", 5}} << alert;
        QTest::newRow("alert with numeric notifiedAt") << Map{{"notifiedAt", 5}} << alert;
    }
    void readersRefuseBadDocuments() {
        QFETCH(Map, stored);
        QFETCH(Reader, read);
        // The row passes just when an Error is thrown; returning normally or throwing an unrelated
        // type fails it.
        QVERIFY_THROWS_EXCEPTION(Error, read(stored));
    }

    void lotReadsLenientExpiryAndWholeQuantity() {
        // Two changes at once: the unreadable expiry is dropped without an error, and the whole
        // number 3 is accepted for a quantity held as a double.
        const StockLot lot = StockLot::fromMap(with(with(fullLot, "expiresAt", "pronto"), "qty", 3));
        QVERIFY(!lot.expiresAt);
        QCOMPARE(lot.qty, 3.0);
        // The quantity goes back as 3.0, so a document stored with a whole number is written with
        // a floating one. The lost expiry is written as null, with its original text gone.
        QCOMPARE(lot.toMap().value(u"qty"), Value(3.0));
        QCOMPARE(lot.toMap().value(u"expiresAt"), Value());

        // id, itemId, code and qty are enough for a lot; the places and the expiry may be missing.
        const StockLot minimal =
            StockLot::fromMap(Map{{"id", "l"}, {"itemId", "A"}, {"code", "C"}, {"qty", 1}});
        QVERIFY(!minimal.warehouseId && !minimal.locationId && !minimal.expiresAt);
    }

    void serialDefaults() {
        // A serial with no sold key counts as unsold, and no sale or place is assumed for it.
        const StockSerial serial = StockSerial::fromMap(Map{{"id", "s"}, {"itemId", "A"}, {"serial", "SN"}});
        QVERIFY(!serial.sold);
        QVERIFY(!serial.saleId && !serial.warehouseId && !serial.locationId);
    }

    // A missing or null id is rebuilt from article, warehouse and location. Missing parts leave
    // their separators standing, so "A||" is an article with no place.
    void balanceRebuildsItsKey_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("qty");
        QTest::addColumn<bool>("negativeException");
        QTest::newRow("all three places")
            << Map{{"itemId", "A"}, {"warehouseId", "W"}, {"locationId", "L"}} << "A|W|L" << 0.0 << false;
        QTest::newRow("null id") << Map{{"id", Value()}, {"itemId", "A"}, {"qty", 2}} << "A||" << 2.0
                                 << false;
        QTest::newRow("nothing at all") << Map{} << "||" << 0.0 << false;
        // The stored id is kept even though the article alone would give "A||", so id and keyFor
        // need not agree for a balance read from a document.
        QTest::newRow("stored id wins") << Map{{"id", "custom"}, {"itemId", "A"}} << "custom" << 0.0 << false;
        // Just a boolean true sets the flag. Text and numbers read as false and do not throw,
        // unlike a wrong type in qty.
        QTest::newRow("text true is not true")
            << Map{{"id", "k"}, {"negativeException", "true"}} << "k" << 0.0 << false;
        QTest::newRow("number 1 is not true")
            << Map{{"id", "k"}, {"negativeException", 1}} << "k" << 0.0 << false;
        QTest::newRow("boolean true") << Map{{"id", "k"}, {"negativeException", true}} << "k" << 0.0 << true;
    }
    void balanceRebuildsItsKey() {
        QFETCH(Map, stored);
        QFETCH(QString, id);
        QFETCH(double, qty);
        QFETCH(bool, negativeException);
        const StockBalance balance = StockBalance::fromMap(stored);
        QCOMPARE(balance.id, id);
        QCOMPARE(balance.qty, qty);
        QCOMPARE(balance.negativeException, negativeException);
    }

    void balanceKeyJoinsUntrimmedParts() {
        QCOMPARE(StockBalance::keyFor("A", "", ""), QStringLiteral("A||"));
        // Nothing is trimmed or escaped: the last part is itself a separator and gives " A|w 1||".
        // Keys are therefore to be compared whole and not split back into their parts.
        QCOMPARE(StockBalance::keyFor(" A", "w 1", "|"), QStringLiteral(" A|w 1||"));
    }

    void movementFallsBack_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<StockMovementType>("type");
        QTest::addColumn<bool>("hasReason");
        QTest::addColumn<bool>("conflict");
        // id and createdAt are all a movement needs here, so each row adds just the field it is
        // about.
        const Map base{{"id", "m"}, {"createdAt", "2025-09-05T14:30:00.000"}};
        QTest::newRow("no type") << base << StockMovementType::adjustment << false << false;
        QTest::newRow("unknown type")
            << with(base, "type", "robo") << StockMovementType::adjustment << false << false;
        // Names are compared with their case: "Sale" is not "sale" and falls back to adjustment
        // like any unknown word.
        QTest::newRow("type in other case")
            << with(base, "type", "Sale") << StockMovementType::adjustment << false << false;
        QTest::newRow("known type") << with(base, "type", "productionOutput")
                                    << StockMovementType::productionOutput << false << false;
        // An unknown reason is left out, whereas an unknown type is replaced by adjustment, since
        // a movement must have a type but can do without a reason.
        QTest::newRow("unknown reason")
            << with(base, "reason", "theft") << StockMovementType::adjustment << false << false;
        QTest::newRow("known reason")
            << with(base, "reason", "authorizedCorrection") << StockMovementType::adjustment << true << false;
        QTest::newRow("conflict 1") << with(base, "conflict", 1) << StockMovementType::adjustment << false
                                    << false;
        QTest::newRow("conflict true")
            << with(base, "conflict", true) << StockMovementType::adjustment << false << true;
    }
    void movementFallsBack() {
        QFETCH(Map, stored);
        QFETCH(StockMovementType, type);
        QFETCH(bool, hasReason);
        QFETCH(bool, conflict);
        const StockMovement movement = StockMovement::fromMap(stored);
        QCOMPARE(movement.type, type);
        QCOMPARE(movement.reason.has_value(), hasReason);
        QCOMPARE(movement.conflict, conflict);
        // No row sets these three fields, so each row also checks their fallbacks. A missing qty
        // gives 0 here, while a lot without one is refused.
        QCOMPARE(movement.itemName, QStringLiteral("Artículo"));
        QCOMPARE(movement.itemId, QString());
        QCOMPARE(movement.qty, 0.0);
    }

    void movementWritesEveryKeyInOrder() {
        // Leaves out most optional fields, so that the test can tell a key written as null from a
        // key not written at all.
        const StockMovement movement{
            .id = "m1",
            .createdAt = DateTime::local(2025, 9, 5, 14, 30),
            .type = StockMovementType::sale,
            .itemId = "A",
            .itemName = "Harina",
            .qty = -1,
            .warehouseId = "wh_main",
            .warehouseName = "Bodega principal",
            .locationId = "loc_main",
            .userId = std::nullopt,
            .userName = std::nullopt,
        };
        const Map written = movement.toMap();
        // The keys equal those of the full document, so unset fields are still written and the
        // layout does not depend on the content.
        QCOMPARE(keysOf(written), keysOf(fullMovement));
        // With no microseconds to keep, the time is written with three decimals, while the full
        // document needs six.
        QCOMPARE(written.value(u"createdAt"), Value("2025-09-05T14:30:00.000"));
        QCOMPARE(written.value(u"type"), Value("sale"));
        // The key is passed as the message so that a failure inside the loop names the key that
        // was not null.
        for (const char* key : {"lotId", "lotCode", "serialId", "serial", "toWarehouseId", "toWarehouseName",
                                "toLocationId", "toLocationName", "reason", "userId", "notes"})
            QVERIFY2(written.value(QString::fromLatin1(key)).isNull(), key);
        QCOMPARE(written.value(u"conflict"), Value(false));
        // Reading the nulls back must give absent fields again; if they became empty texts, the
        // second map would differ from the first.
        QVERIFY(StockMovement::fromMap(written).toMap() == written);
    }

    void warehouseAndLocationDefaults() {
        // With no flag stored a warehouse is active, so a document lacking the key does not drop
        // out of use. It is not a default one, though.
        const Warehouse warehouse = Warehouse::fromMap(Map{{"id", "w"}});
        QCOMPARE(warehouse.name, QStringLiteral("Bodega"));
        QVERIFY(warehouse.active);
        QVERIFY(!warehouse.isDefault);

        // The id is enough for a location. Its warehouseId is then an empty text, not an absent
        // value, so a check for a value must test for emptiness.
        const WarehouseLocation location = WarehouseLocation::fromMap(Map{{"id", "l"}});
        QCOMPARE(location.warehouseId, QString());
        QCOMPARE(location.name, QStringLiteral("Ubicación"));
        QVERIFY(location.active);
        QVERIFY(!location.isDefault);
        QVERIFY(!location.zone && !location.aisle && !location.rack && !location.level);
    }

    // The label is the name, then " · " and the parts zone, aisle, rack and level joined by " / ".
    // With no part to show, the separator is left out as well.
    void locationPathLabel_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<QString>("label");
        const Map general{{"id", "l"}, {"name", "General"}};
        QTest::newRow("no parts") << general << "General";
        // Null and empty parts are treated alike, and with() returns a changed copy, so the
        // general document can be used again in the later rows.
        QTest::newRow("empty parts") << with(with(with(with(general, "zone", ""), "aisle", ""), "rack",
                                                  Value()),
                                             "level", "")
                                     << "General";
        QTest::newRow("zone and rack") << with(with(general, "zone", "A"), "rack", "3") << "General · A / 3";
        // The skipped aisle leaves no gap: the label is "A / 2" with one slash. As a consequence
        // the label does not tell whether the 2 is an aisle or a level.
        QTest::newRow("zone, empty aisle, level")
            << with(with(with(general, "zone", "A"), "aisle", ""), "level", "2") << "General · A / 2";
        // A blank part is not empty, so it is shown. The label ends in two spaces, one from the
        // separator and one from the aisle itself.
        QTest::newRow("blank is kept") << with(general, "aisle", " ") << "General ·  ";
        QTest::newRow("all four") << fullLocation << "General · A / 2 / 3 / B";
    }
    void locationPathLabel() {
        QFETCH(Map, stored);
        QFETCH(QString, label);
        QCOMPARE(WarehouseLocation::fromMap(stored).pathLabel(), label);
    }

    void alertStateReadsWithFallbacks() {
        // The passed time replaces a missing updatedAt, so two states read with the same time
        // agree whatever the real clock says.
        const StockAlertState empty = StockAlertState::fromMap(Map{}, readingTime);
        QCOMPARE(empty.updatedAt, readingTime);
        QCOMPARE(empty.level, StockAlertLevel::normal);
        QVERIFY(!empty.attended && !empty.silencedUntil && !empty.warehouseId);

        // Each of these values is text where text is allowed or tolerated, but has no usable
        // meaning, so it falls back without an error. Numbers in previousLevel and silencedUntil
        // would throw instead.
        const StockAlertState odd = StockAlertState::fromMap(Map{{"id", "A"},
                                                                 {"level", "severe"},
                                                                 {"previousLevel", "severe"},
                                                                 {"updatedAt", "luego"},
                                                                 {"silencedUntil", "nunca"},
                                                                 {"attended", "true"}},
                                                             readingTime);
        QCOMPARE(odd.level, StockAlertLevel::normal);
        QCOMPARE(odd.updatedAt, readingTime);
        QVERIFY(!odd.silencedUntil);
        QVERIFY(!odd.attended);

        // With valid values no fallback may apply: updatedAt is the stored 1 September and not the
        // reading time.
        const StockAlertState kept =
            StockAlertState::fromMap(Map{{"id", "st1"},
                                         {"itemId", "A"},
                                         {"warehouseId", "wh1"},
                                         {"level", "critical"},
                                         {"available", 2},
                                         {"updatedAt", "2025-09-01T08:00:00.000"},
                                         {"silencedUntil", "2025-09-10T08:00:00.000"},
                                         {"silenceReason", "pedido en camino"},
                                         {"attended", true},
                                         {"notifiedAt", "2025-09-01T08:00:00.000"}},
                                     readingTime);
        QCOMPARE(kept.level, StockAlertLevel::critical);
        QCOMPARE(kept.updatedAt, DateTime::local(2025, 9, 1, 8, 0));
        QCOMPARE(kept.silencedUntil, std::optional(DateTime::local(2025, 9, 10, 8, 0)));
        QCOMPARE(kept.warehouseId, std::optional<QString>("wh1"));
        QVERIFY(kept.attended);
    }

    // A state covers the article in two ways: its id is the article itself, or its itemId is and
    // no warehouse is named. In the first case a warehouse does not matter, as the first row
    // shows.
    void alertStateCoversArticle_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<bool>("covers");
        QTest::newRow("id is the article") << Map{{"id", "A"}, {"warehouseId", "wh1"}} << true;
        QTest::newRow("item without warehouse") << Map{{"id", "x"}, {"itemId", "A"}} << true;
        QTest::newRow("item with empty warehouse")
            << Map{{"id", "x"}, {"itemId", "A"}, {"warehouseId", ""}} << true;
        // The article is right but the state concerns one warehouse, so it must not speak for the
        // article as a whole.
        QTest::newRow("item at one warehouse")
            << Map{{"id", "x"}, {"itemId", "A"}, {"warehouseId", "wh1"}} << false;
        QTest::newRow("other article") << Map{{"id", "B"}, {"itemId", "B"}} << false;
    }
    void alertStateCoversArticle() {
        QFETCH(Map, stored);
        QFETCH(bool, covers);
        QCOMPARE(StockAlertState::fromMap(stored, readingTime).coversArticle("A"), covers);
    }

    // The test asks at 09:00:00.000 on 5 September. Silence and attention are independent reasons
    // to hide an alert, and each one ends in its own way.
    void alertStateHidesAlert_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<StockAlertLevel>("current");
        QTest::addColumn<bool>("hidden");
        const Map base{{"id", "A"}, {"updatedAt", "2025-09-01T08:00:00.000"}, {"level", "low"}};
        QTest::newRow("nothing set") << base << StockAlertLevel::low << false;
        // One millisecond ahead is enough. Silence hides any level: the stored level is low, the
        // current one is out, and the alert still stays hidden.
        QTest::newRow("silenced until later")
            << with(base, "silencedUntil", "2025-09-05T09:00:00.001") << StockAlertLevel::out << true;
        // The end of the silence is exclusive, so at exactly that moment the alert is visible
        // again.
        QTest::newRow("silence ended now")
            << with(base, "silencedUntil", "2025-09-05T09:00:00.000") << StockAlertLevel::low << false;
        QTest::newRow("attended same level") << with(base, "attended", true) << StockAlertLevel::low << true;
        // Attention holds for the level it was given at. Once low turns into critical the alert
        // must come back, or the worse state would go unseen.
        QTest::newRow("attended, level changed")
            << with(base, "attended", true) << StockAlertLevel::critical << false;
    }
    void alertStateHidesAlert() {
        QFETCH(Map, stored);
        QFETCH(StockAlertLevel, current);
        QFETCH(bool, hidden);
        QCOMPARE(StockAlertState::fromMap(stored, readingTime)
                     .hidesAlert(current, DateTime::local(2025, 9, 5, 9, 0)),
                 hidden);
    }

    // The warehouse area stands for a whole group of flags here; expiry, production and workshop
    // stock vary on their own. Salon and clinic have none of them.
    void capabilitiesOfEachKind_data() {
        QTest::addColumn<BusinessKind>("kind");
        QTest::addColumn<bool>("warehouseArea");
        QTest::addColumn<bool>("expiry");
        QTest::addColumn<bool>("production");
        QTest::addColumn<bool>("workshopStock");
        QTest::newRow("retail") << BusinessKind::retail << true << false << false << false;
        QTest::newRow("pharmacy") << BusinessKind::pharmacy << true << true << false << false;
        QTest::newRow("boutique") << BusinessKind::boutique << true << false << false << false;
        QTest::newRow("restaurant") << BusinessKind::restaurant << true << true << true << false;
        QTest::newRow("cafe") << BusinessKind::cafe << true << true << true << false;
        QTest::newRow("salon") << BusinessKind::salon << false << false << false << false;
        QTest::newRow("clinic") << BusinessKind::clinic << false << false << false << false;
        QTest::newRow("workshop") << BusinessKind::workshop << true << false << false << true;
    }
    void capabilitiesOfEachKind() {
        QFETCH(BusinessKind, kind);
        QFETCH(bool, warehouseArea);
        QFETCH(bool, expiry);
        QFETCH(bool, production);
        QFETCH(bool, workshopStock);
        const InventoryCapabilities caps = InventoryCapabilities::forKind(kind);
        QCOMPARE(caps.offersWarehouseArea(), warehouseArea);
        // For each kind in the table these four flags equal the warehouse area. Giving a kind just
        // some of them would need columns of their own.
        QCOMPARE(caps.inventory, warehouseArea);
        QCOMPARE(caps.stockControl, warehouseArea);
        QCOMPARE(caps.purchasing, warehouseArea);
        QCOMPARE(caps.multiWarehouse, warehouseArea);
        QCOMPARE(caps.expiry, expiry);
        QCOMPARE(caps.production, production);
        QCOMPARE(caps.workshopStock, workshopStock);
    }

    void copyWithReplacesOnlyGivenFlags() {
        // A salon starts with the table's flags all off, so the result can be compared with a
        // value that names just the two switched on.
        const InventoryCapabilities salon = InventoryCapabilities::forKind(BusinessKind::salon);
        const InventoryCapabilities changed = salon.copyWith({.inventory = true, .production = true});
        QCOMPARE(changed, (InventoryCapabilities{.inventory = true, .production = true}));
        // Production alone, with inventory on, offers the warehouse area.
        QVERIFY(changed.offersWarehouseArea());
        // Fields not given keep their value, so an empty change is the identity.
        QCOMPARE(changed.copyWith({}), changed);
        // An explicit false has to be told apart from a flag not given: a cafe tracks expiry, and
        // this must switch it off.
        QCOMPARE(InventoryCapabilities::forKind(BusinessKind::cafe).copyWith({.expiry = false}).expiry,
                 false);
    }

    void preparingProductsSwitchesInventoryAndProductionOn() {
        // Preparing products adds to what the kind offers: a salon, with neither flag of its own,
        // gains inventory and production and nothing else.
        QCOMPARE(InventoryCapabilities::forBusiness(BusinessKind::salon, true),
                 InventoryCapabilities::forKind(BusinessKind::salon)
                     .copyWith({.inventory = true, .production = true}));
        QCOMPARE(InventoryCapabilities::forBusiness(BusinessKind::retail, false),
                 InventoryCapabilities::forKind(BusinessKind::retail));
        // A cafe already has both flags. Setting them again must not clear the others, which the
        // kept expiry shows.
        const InventoryCapabilities cafe = InventoryCapabilities::forBusiness(BusinessKind::cafe, true);
        QVERIFY(cafe.production && cafe.inventory && cafe.expiry);
    }
};

VELTO_TEST(TestStockRecords)
#include "tst_stock_records.moc"
