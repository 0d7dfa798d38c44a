/*
 * Checks how supplier, purchase line, order and receipt records are read from and written to
 * key-value maps, and how quantities are worked out from their lines. Four constant maps with
 * every key filled in are the common base: they go through a reader and writer unchanged, or with
 * one key swapped or removed to show which input throws and which falls back to a default. The
 * tests on quantities and on receiving skip the maps and build lines directly, so they depend on
 * the arithmetic alone.
 */
#include "domain/models/purchasing/purchase.h"
#include "domain/models/purchasing/purchase_order.h"
#include "domain/models/purchasing/supplier.h"
#include "support/domain_metatypes.h"
#include "support/map_fixtures.h"

#include <QTest>
#include <functional>

using namespace velto;
using namespace velto::test;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;

namespace {

// The figures agree with each other: 2 units at a factor of 12 make baseQty 24, 1 received makes
// 12, and a cost of 120 per unit makes 10 per base unit. Keep them consistent when editing, since
// the order and receipt maps embed this line too.
const Map fullPurchaseLine{{"itemId", "A"},
                           {"name", "Tornillo"},
                           {"qty", 2.0},
                           {"unitCost", 120.0},
                           {"receivedQty", 1.0},
                           {"purchaseUnit", "caja"},
                           {"purchaseUnitToBase", 12.0},
                           {"baseQty", 24.0},
                           {"receivedBaseQty", 12.0},
                           {"unitCostBase", 10.0}};

// Here active is false because a missing key reads as true; a reader that ignored the key would
// therefore fail the round trip. The key set also serves as the expected output for a supplier
// with few fields.
const Map fullSupplier{{"id", "s1"},
                       {"name", "Ferretera del Norte"},
                       {"phone", "8181818181"},
                       {"email", "ventas@example.mx"},
                       {"rfc", "FNO010101AAA"},
                       {"legalName", "Ferretera del Norte SA de CV"},
                       {"fiscalZip", "64000"},
                       {"taxRegime", "601"},
                       {"contactName", "Luis"},
                       {"website", "https://example.mx"},
                       {"addressLine1", "Av. Juárez 100"},
                       {"addressLine2", "Local 3"},
                       {"neighborhood", "Centro"},
                       {"city", "Monterrey"},
                       {"state", "Nuevo León"},
                       {"country", "MEX"},
                       {"paymentTermsDays", 30},
                       {"notes", "entrega martes"},
                       {"active", false}};

// Currency, status and source differ from the fallbacks mxn, draft and manual, and updatedAt
// differs from createdAt, so a key lost in reading shows up as a changed value. The total is the
// line's 2 units at 120.
const Map fullOrder{{"id", "po_1"},
                    {"createdAt", "2025-09-05T14:30:00.000"},
                    {"updatedAt", "2025-09-06T09:00:00.000"},
                    {"supplierName", "Ferretera del Norte"},
                    {"supplierId", "s1"},
                    {"lines", List{fullPurchaseLine}},
                    {"total", 240.0},
                    {"currency", "usd"},
                    {"status", "partial"},
                    {"source", "velto_brain"},
                    {"notes", "plan:abc"},
                    {"purchasePlanId", "plan_1"}};

// The total covers what was received, 1 unit at 120, not the 2 ordered. allowOverage is true
// because false is what a missing key gives.
const Map fullReceipt{{"id", "pu_1"},
                      {"createdAt", "2025-09-07T10:00:00.000"},
                      {"supplierName", "Ferretera del Norte"},
                      {"supplierId", "s1"},
                      {"lines", List{fullPurchaseLine}},
                      {"total", 120.0},
                      {"purchaseOrderId", "po_1"},
                      {"receivedByUserId", "u1"},
                      {"receivedByUserName", "Ana"},
                      {"warehouseId", "wh_main"},
                      {"warehouseName", "Bodega principal"},
                      {"locationId", "loc_main"},
                      {"locationName", "General"},
                      {"allowOverage", true}};

// Builds the line without fromMap, so no base figures are derived and the fields not named keep
// their member defaults. Designated initialisers must follow the declaration order of
// PurchaseLine.
PurchaseLine lineOf(double qty, double receivedQty) {
    return PurchaseLine{.itemId = "A", .name = "A", .qty = qty, .receivedQty = receivedQty};
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data: such a slot is called
// first to fill the table, and its partner then runs once per row. QFETCH finds a column by name,
// and its type must be the one given to addColumn.
class TestPurchasingRecords : public QObject {
    Q_OBJECT

private slots:
    // The second column holds a callable from map to map, which hides the record type and lets a
    // single test body serve four unrelated records.
    void fullDocumentsRoundTrip_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<RoundTrip>("roundTrip");
        QTest::newRow("supplier") << fullSupplier << roundTripOf<Supplier>();
        QTest::newRow("line") << fullPurchaseLine << roundTripOf<PurchaseLine>();
        QTest::newRow("order") << fullOrder << roundTripOf<PurchaseOrder>();
        QTest::newRow("receipt") << fullReceipt << roundTripOf<Purchase>();
    }
    void fullDocumentsRoundTrip() {
        QFETCH(Map, stored);
        QFETCH(RoundTrip, roundTrip);
        const Map written = roundTrip(stored);
        // Keys are compared first so that a dropped or added key fails on its own; the second
        // check then covers the values, including nested lines.
        QCOMPARE(keysOf(written), keysOf(stored));
        QVERIFY(written == stored);
    }

    // Each row damages one thing in an otherwise complete document, so the exception can be traced
    // to that key. The read column hides the record type, as in the round trip.
    void readersRefuseBadDocuments_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<Reader>("read");
        const Reader supplier = readerOf<Supplier>();
        const Reader line = readerOf<PurchaseLine>();
        const Reader order = readerOf<PurchaseOrder>();
        const Reader receipt = readerOf<Purchase>();
        QTest::newRow("supplier without name") << without(fullSupplier, "name") << supplier;
        // Numeric text is not converted, although a fractional number is accepted for the same
        // key.
        QTest::newRow("supplier with text terms") << with(fullSupplier, "paymentTermsDays", "30") << supplier;
        // A wrongly typed active throws, whereas a wrongly typed allowOverage on a receipt quietly
        // reads as false.
        QTest::newRow("supplier active as text") << with(fullSupplier, "active", "no") << supplier;
        QTest::newRow("line without qty") << without(fullPurchaseLine, "qty") << line;
        QTest::newRow("line without unitCost") << without(fullPurchaseLine, "unitCost") << line;
        QTest::newRow("line without name") << without(fullPurchaseLine, "name") << line;
        QTest::newRow("line with text factor") << with(fullPurchaseLine, "purchaseUnitToBase", "12") << line;
        QTest::newRow("line with numeric unit") << with(fullPurchaseLine, "purchaseUnit", 3) << line;
        QTest::newRow("order without createdAt") << without(fullOrder, "createdAt") << order;
        // createdAt has no fallback. An unreadable updatedAt, by contrast, takes the value of
        // createdAt.
        QTest::newRow("order with unreadable createdAt") << with(fullOrder, "createdAt", "ayer") << order;
        QTest::newRow("order without id") << without(fullOrder, "id") << order;
        // One good line ahead of the bad one shows that the reader refuses the whole order instead
        // of skipping the entry it can't use.
        QTest::newRow("order with a text line")
            << with(fullOrder, "lines", quarnel::makeList(fullPurchaseLine, "x")) << order;
        // The entry is a map, so the error comes from the line reader and has to travel out
        // through the order reader.
        QTest::newRow("order with a failing line")
            << with(fullOrder, "lines", List{without(fullPurchaseLine, "itemId")}) << order;
        // Missing lines read as an empty list on an order, but a value of another type is an
        // error.
        QTest::newRow("order with lines as a map") << with(fullOrder, "lines", fullPurchaseLine) << order;
        // Source is stricter than currency and status, which accept a number here and fall back to
        // their defaults.
        QTest::newRow("order with numeric source") << with(fullOrder, "source", 1) << order;
        // Receipts demand what orders may omit: supplierName, lines and total all have fallbacks
        // on an order and throw when missing here.
        QTest::newRow("receipt without supplierName") << without(fullReceipt, "supplierName") << receipt;
        QTest::newRow("receipt without lines") << without(fullReceipt, "lines") << receipt;
        QTest::newRow("receipt without total") << without(fullReceipt, "total") << receipt;
        QTest::newRow("receipt with unreadable createdAt") << with(fullReceipt, "createdAt", "x") << receipt;
        // The key is optional, yet a present value still has to be text.
        QTest::newRow("receipt with numeric warehouse") << with(fullReceipt, "warehouseId", 1) << receipt;
    }
    void readersRefuseBadDocuments() {
        QFETCH(Map, stored);
        QFETCH(Reader, read);
        // An exception of an unrelated type fails the row just as no exception does; types derived
        // from Error pass.
        QVERIFY_THROWS_EXCEPTION(Error, read(stored));
    }

    // Reads a supplier with little more than an id and a name. The terms of 30.9 days become 30:
    // the fraction is cut off, not rounded up to 31.
    void supplierDefaults() {
        const Supplier supplier =
            Supplier::fromMap(Map{{"id", "s"}, {"name", "X"}, {"paymentTermsDays", 30.9}});
        QCOMPARE(supplier.country, QStringLiteral("MEX"));
        QCOMPARE(supplier.paymentTermsDays, std::optional<qint64>(30));
        QVERIFY(supplier.active);
        QVERIFY(!supplier.rfc && !supplier.phone && !supplier.notes);
        const Map written = supplier.toMap();
        // Unset fields still produce their keys, so the written map has the same key set as a full
        // supplier.
        QCOMPARE(keysOf(written), keysOf(fullSupplier));
        QCOMPARE(written.value(u"paymentTermsDays"), Value(30));
        // Missing terms stay unset and are not turned into zero days.
        QVERIFY(!Supplier::fromMap(Map{{"id", "s"}, {"name", "X"}}).paymentTermsDays);
    }

    // When base figures are missing, quantities are multiplied by the factor and the cost is
    // divided by it. A factor that is missing, zero or negative counts as 1.
    void lineDerivesMissingBaseFigures_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<double>("baseQty");
        QTest::addColumn<double>("receivedBaseQty");
        QTest::addColumn<double>("unitCostBase");
        // No receivedQty here, which reads as 0. The numbers are integers, so the rows also cover
        // reading them into double fields.
        const Map bare{{"itemId", "A"}, {"name", "A"}, {"qty", 2}, {"unitCost", 120}};
        QTest::newRow("factor 12") << with(bare, "purchaseUnitToBase", 12) << 24.0 << 0.0 << 10.0;
        // Used as it stands, 0 would wipe out the quantity and divide the cost by zero; the line
        // keeps 2 and 120 instead.
        QTest::newRow("factor 0") << with(bare, "purchaseUnitToBase", 0) << 2.0 << 0.0 << 120.0;
        QTest::newRow("no factor") << bare << 2.0 << 0.0 << 120.0;
        // 3 received times 12 gives 36, more than the 24 ordered: the received figure is not
        // capped at the order.
        QTest::newRow("received with factor 12")
            << with(with(bare, "receivedQty", 3), "purchaseUnitToBase", 12) << 24.0 << 36.0 << 10.0;
        QTest::newRow("received with factor -1")
            << with(with(bare, "receivedQty", 3), "purchaseUnitToBase", -1) << 2.0 << 3.0 << 120.0;
        // Deriving would give 24, 0 and 10. The stored 25, 1 and 9.5 are kept even though they
        // don't match the factor, so each figure is derived only when its own key is absent.
        QTest::newRow("stored figures win")
            << with(with(with(with(bare, "purchaseUnitToBase", 12), "baseQty", 25), "receivedBaseQty", 1),
                    "unitCostBase", 9.5)
            << 25.0 << 1.0 << 9.5;
    }
    void lineDerivesMissingBaseFigures() {
        QFETCH(Map, stored);
        QFETCH(double, baseQty);
        QFETCH(double, receivedBaseQty);
        QFETCH(double, unitCostBase);
        const PurchaseLine line = PurchaseLine::fromMap(stored);
        // QCOMPARE allows a tiny relative difference between doubles, but an expected 0.0 is
        // matched by zero alone.
        QCOMPARE(line.baseQty, baseQty);
        QCOMPARE(line.receivedBaseQty, receivedBaseQty);
        QCOMPARE(line.unitCostBase, unitCostBase);
    }

    // Unit text is trimmed, lower-cased and mapped through aliases, so "  KG " becomes kg and "Fl
    // Oz" becomes fl_oz_us. Text with nothing left after trimming and a null value both mean no
    // unit, while a number is refused.
    void linePurchaseUnitIsNormalised_data() {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<std::optional<QString>>("unit");
        QTest::newRow("padded upper case") << Value("  KG ") << std::optional<QString>("kg");
        QTest::newRow("blanks only") << Value("   ") << std::optional<QString>();
        QTest::newRow("empty") << Value("") << std::optional<QString>();
        QTest::newRow("null") << Value() << std::optional<QString>();
        QTest::newRow("fluid ounce alias") << Value("Fl Oz") << std::optional<QString>("fl_oz_us");
    }
    void linePurchaseUnitIsNormalised() {
        QFETCH(Value, stored);
        QFETCH(std::optional<QString>, unit);
        QCOMPARE(PurchaseLine::fromMap(with(fullPurchaseLine, "purchaseUnit", stored)).purchaseUnit, unit);
    }

    // Two floors at zero are at work: a negative received amount counts as 0, and the result never
    // drops below 0.
    void linePendingQuantity_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("received");
        QTest::addColumn<double>("pending");
        QTest::newRow("partly received") << 10.0 << 4.0 << 6.0;
        QTest::newRow("over-received") << 10.0 << 12.0 << 0.0;
        QTest::newRow("negative received") << 10.0 << -2.0 << 10.0;
        QTest::newRow("nothing received") << 10.0 << 0.0 << 10.0;
        QTest::newRow("negative ordered") << -5.0 << 0.0 << 0.0;
        // This row needs both floors. Plain subtraction gives -5 + 8 = 3 pending on a negative
        // order; with received raised to 0 first, the difference is -5 and the result 0.
        QTest::newRow("negative ordered, negative received") << -5.0 << -8.0 << 0.0;
    }
    void linePendingQuantity() {
        QFETCH(double, qty);
        QFETCH(double, received);
        QFETCH(double, pending);
        QCOMPARE(lineOf(qty, received).pendingQty(), pending);
    }

    // An order needs far less than a receipt. Bad values for updatedAt, currency and status don't
    // throw but give the creation time, mxn and draft.
    void orderReadsWithFallbacks_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<bool>("updatedIsCreated");
        QTest::addColumn<MoneyCurrency>("currency");
        QTest::addColumn<PurchaseOrderStatus>("status");
        const Map bare{{"id", "po"}, {"createdAt", "2025-09-05T14:30:00.000"}};
        QTest::newRow("bare") << bare << true << MoneyCurrency::mxn << PurchaseOrderStatus::draft;
        QTest::newRow("updatedAt number")
            << with(bare, "updatedAt", 5) << true << MoneyCurrency::mxn << PurchaseOrderStatus::draft;
        QTest::newRow("updatedAt not a date")
            << with(bare, "updatedAt", "pronto") << true << MoneyCurrency::mxn << PurchaseOrderStatus::draft;
        QTest::newRow("updatedAt date") << with(bare, "updatedAt", "2025-09-06T00:00:00.000") << false
                                        << MoneyCurrency::mxn << PurchaseOrderStatus::draft;
        // Names match by exact case, so "USD" is not recognised and the order is read as mxn, just
        // as with a number.
        QTest::newRow("upper-case USD")
            << with(bare, "currency", "USD") << true << MoneyCurrency::mxn << PurchaseOrderStatus::draft;
        QTest::newRow("numeric currency")
            << with(bare, "currency", 1) << true << MoneyCurrency::mxn << PurchaseOrderStatus::draft;
        QTest::newRow("usd") << with(bare, "currency", "usd") << true << MoneyCurrency::usd
                             << PurchaseOrderStatus::draft;
        QTest::newRow("unknown status")
            << with(bare, "status", "closed") << true << MoneyCurrency::mxn << PurchaseOrderStatus::draft;
        QTest::newRow("numeric status")
            << with(bare, "status", 2) << true << MoneyCurrency::mxn << PurchaseOrderStatus::draft;
        QTest::newRow("sent") << with(bare, "status", "sent") << true << MoneyCurrency::mxn
                              << PurchaseOrderStatus::sent;
    }
    void orderReadsWithFallbacks() {
        QFETCH(Map, stored);
        QFETCH(bool, updatedIsCreated);
        QFETCH(MoneyCurrency, currency);
        QFETCH(PurchaseOrderStatus, status);
        const PurchaseOrder order = PurchaseOrder::fromMap(stored);
        QCOMPARE(order.updatedAt == order.createdAt, updatedIsCreated);
        QCOMPARE(order.currency, currency);
        QCOMPARE(order.status, status);
        // No row sets the remaining keys, so these fallbacks are the same throughout.
        QCOMPARE(order.supplierName, QStringLiteral("Proveedor"));
        QCOMPARE(order.source, QStringLiteral("manual"));
        QVERIFY(!order.supplierId && !order.notes && !order.purchasePlanId);
        QVERIFY(order.lines.empty());
        QCOMPARE(order.total, 0.0);
        // Even an order read from two keys writes the complete key set, so readers of the output
        // can count on each key being there.
        QCOMPARE(keysOf(order.toMap()), keysOf(fullOrder));
    }

    // Text "true" and a missing key both read as false without an exception, so receiving more
    // than ordered has to be switched on by a real boolean.
    void receiptOverageIsTrueOnlyForBooleanTrue() {
        QVERIFY(!Purchase::fromMap(with(fullReceipt, "allowOverage", "true")).allowOverage);
        QVERIFY(!Purchase::fromMap(without(fullReceipt, "allowOverage")).allowOverage);
        // An empty list and a total of 0 are accepted: the keys must be present, but their content
        // may be empty.
        const Purchase bare = Purchase::fromMap(Map{{"id", "p"},
                                                    {"createdAt", "2025-09-05T14:30:00.000"},
                                                    {"supplierName", "X"},
                                                    {"lines", List{}},
                                                    {"total", 0}});
        QVERIFY(!bare.purchaseOrderId && !bare.warehouseId && !bare.receivedByUserName);
        QCOMPARE(keysOf(bare.toMap()), keysOf(fullReceipt));
    }

    void orderQuantities() {
        PurchaseOrder order;
        order.lines = {lineOf(10, 4), lineOf(3, 5), lineOf(2, 0)};
        QCOMPARE(order.orderedQty(), 15.0);
        QCOMPARE(order.receivedQtyTotal(), 9.0);
        // Pending is summed line by line: 6 + 0 + 2 = 8. Subtracting the totals would give 15 - 9
        // = 6, because the 2 extra units of the second line would hide open units elsewhere.
        QCOMPARE(order.pendingQtyTotal(), 8.0);
        QCOMPARE(PurchaseOrder().orderedQty(), 0.0);
    }

    // Receiving needs two things at once: a status other than received or cancelled, and at least
    // one line with something pending.
    void orderCanReceive_data() {
        QTest::addColumn<PurchaseOrderStatus>("status");
        QTest::addColumn<std::vector<PurchaseLine>>("lines");
        QTest::addColumn<bool>("canReceive");
        const std::vector<PurchaseLine> onePending{lineOf(5, 4), lineOf(2, 2)};
        // The second line is over-received by 1, which counts as nothing pending and not as a
        // negative amount.
        const std::vector<PurchaseLine> allReceived{lineOf(5, 5), lineOf(2, 3)};
        QTest::newRow("partial with 1 pending") << PurchaseOrderStatus::partial << onePending << true;
        QTest::newRow("sent with 1 pending") << PurchaseOrderStatus::sent << onePending << true;
        QTest::newRow("draft with 1 pending") << PurchaseOrderStatus::draft << onePending << true;
        // The status decides here even though 1 unit is still open.
        QTest::newRow("received with 1 pending") << PurchaseOrderStatus::received << onePending << false;
        QTest::newRow("cancelled with 1 pending") << PurchaseOrderStatus::cancelled << onePending << false;
        QTest::newRow("draft fully received") << PurchaseOrderStatus::draft << allReceived << false;
        // With no lines nothing is pending, so an empty draft can't be received.
        QTest::newRow("draft without lines")
            << PurchaseOrderStatus::draft << std::vector<PurchaseLine>() << false;
    }
    void orderCanReceive() {
        QFETCH(PurchaseOrderStatus, status);
        QFETCH(std::vector<PurchaseLine>, lines);
        QFETCH(bool, canReceive);
        PurchaseOrder order;
        order.status = status;
        order.lines = lines;
        QCOMPARE(order.canReceive(), canReceive);
    }
};

// The moc include below carries the generated meta-object code of the Q_OBJECT class. It is needed
// because the class is defined in a .cpp, and it must come after the class definition.
VELTO_TEST(TestPurchasingRecords)
#include "tst_purchasing_records.moc"
