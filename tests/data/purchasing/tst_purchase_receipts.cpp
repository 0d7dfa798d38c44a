/*
 * Drives the store's two ways of receiving goods, savePurchase for a receipt without an order and
 * receiveAgainstOrder for one that fulfils an order, and checks what they leave behind. A test
 * builds a Receiving with its catalogue, puts any order or serials in the database, and then calls
 * start, which signs in and empties the outbox. Whatever the outbox holds afterwards therefore
 * comes from the call under test. Results are read back from the database records, from the outbox
 * events and, in some tests, from the figures the store keeps in memory. Refusals are compared by
 * their exact message, together with proof that nothing was written.
 */
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

// The tail of a stock balance key, which reads article|warehouse|location: "a" + mainKey gives
// "a|wh_main|loc_main". A place without a location keeps the last separator, as in "a|wh_bare|".
const QString mainKey = QStringLiteral("|wh_main|loc_main");
// Compared word for word with the store's refusal, so a change of wording there has to be made
// here too.
const QString cannotReceive = QStringLiteral("No tienes permiso para recibir mercancía.");
const QString signInFirst = QStringLiteral("Inicia sesión para registrar la recepción.");

// The name starts with "Artículo" while receivedLine uses "Línea", so an expected message such as
// "Captura el lote de Línea lot." also proves that the name comes from the purchase line and not
// from the catalogue.
CatalogItem product(const QString& id, StockMode mode = StockMode::normal, bool perishable = false) {
    CatalogItem item(id, "SKU-" + id, "Artículo " + id, ItemKind::product, 10.0, BusinessKind::retail);
    item.stockMode = mode;
    item.perishable = perishable;
    return item;
}

// qty and unitCost are per purchase unit, and factor is the number of base units in one of them.
// Two boxes of 12 at 30 give a baseQty of 24 and a unitCostBase of 2.5. The factor divides the
// cost, so it must not be zero.
PurchaseLine receivedLine(const QString& itemId, double qty, double unitCost, double factor = 1,
                          const QString& unit = "pza") {
    return {.itemId = itemId,
            .name = "Línea " + itemId,
            .qty = qty,
            .unitCost = unitCost,
            .purchaseUnit = unit,
            .purchaseUnitToBase = factor,
            .baseQty = qty * factor,
            .unitCostBase = unitCost / factor};
}

// Warehouse and location stay unset, which leaves the choice of place to the store; a test that
// wants another place sets warehouseId itself. The fixed id "p-1" is what the tests look the
// receipt up by.
Purchase directReceipt(std::vector<PurchaseLine> lines) {
    Purchase receipt;
    receipt.id = "p-1";
    receipt.createdAt = now();
    receipt.supplierName = "Proveedor";
    receipt.lines = std::move(lines);
    return receipt;
}

// The lines start with nothing received unless a test sets receivedQty before storing the order.
// The fixed id "po-1" is the default that storedOrder reads.
PurchaseOrder orderOfLines(std::vector<PurchaseLine> lines,
                           PurchaseOrderStatus status = PurchaseOrderStatus::sent) {
    PurchaseOrder made;
    made.id = "po-1";
    made.createdAt = now();
    made.updatedAt = made.createdAt;
    made.supplierName = "Distribuidora";
    made.supplierId = "s-1";
    made.lines = std::move(lines);
    made.status = status;
    return made;
}

// A store with the articles of a test, the main place and a second warehouse without locations.
struct Receiving {
    StoreFixture fixture;

    explicit Receiving(const std::vector<CatalogItem>& items) {
        // The default flags on this warehouse and on its location are what a receipt that names no
        // place relies on to end up under mainKey.
        fixture.put("warehouses", "wh_main",
                    Warehouse{.id = "wh_main", .name = "Bodega principal", .isDefault = true}.toMap());
        WarehouseLocation general;
        general.id = "loc_main";
        general.warehouseId = "wh_main";
        general.name = "General";
        general.isDefault = true;
        fixture.put("warehouse_locations", general.id, general.toMap());
        fixture.put("warehouses", "wh_bare", Warehouse{.id = "wh_bare", .name = "Patio"}.toMap());
        for (const CatalogItem& item : items)
            fixture.put("items", item.id, item.toMap());
    }

    // An empty role leaves nobody signed in, which the "nobody" rows need. The outbox is cleared
    // last, after start-up and sign-in, so that event counts cover just the receipt.
    TestStore& start(std::optional<UserRole> role) {
        TestStore& store = fixture.start();
        if (role)
            store.signIn(*role);
        fixture.clearOutbox();
        return store;
    }
    // Both overloads write straight to the database, past the store's own checks. The tests call
    // them before start, so that the store finds the records when it starts.
    void put(const PurchaseOrder& stored) const { fixture.put("purchase_orders", stored.id, stored.toMap()); }
    void put(const StockSerial& stored) const { fixture.put("stock_serials", stored.id, stored.toMap()); }

    // An empty result means that no balance record exists, which is not the same as a record with
    // quantity 0. Tests of refused receipts depend on that difference.
    std::optional<double> balance(const QString& key) const {
        const auto map = fixture.get("stock_balances", key);
        return map ? std::optional(StockBalance::fromMap(*map).qty) : std::nullopt;
    }
    // Goes from the outbox events to the records they name, so a movement saved without its event
    // is missing from the result. An event whose record does not exist would dereference an empty
    // optional. To check the table itself, use records("stock_movements").
    std::vector<StockMovement> movements() const {
        std::vector<StockMovement> found;
        for (const quarnel::Map& event : fixture.outboxOfType("stock_movement.saved"))
            found.push_back(
                StockMovement::fromMap(*fixture.get("stock_movements", event.value(u"entityId").toText())));
        return found;
    }
    // The order must exist, because the optional is dereferenced unchecked. It reads the database,
    // not the store's list in memory.
    PurchaseOrder storedOrder(const QString& id = "po-1") const {
        return PurchaseOrder::fromMap(*fixture.get("purchase_orders", id));
    }
    // Reads a whole record store from the database, so an empty result shows that nothing at all
    // was written there, under whatever key.
    std::vector<quarnel::Map> records(const QString& store) const {
        std::vector<quarnel::Map> found;
        for (const quarnel::RecordSnapshot& record : fixture.storeRef(store).find(*fixture.data.db))
            found.push_back(record.value());
        return found;
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The body runs again for each row with a new Receiving of its own, so rows
// share no data and may be run alone.
class PurchaseReceiptsTest : public QObject {
    Q_OBJECT

private slots:
    // --- Direct receipts.

    void directReceiptNeedsAWarehouseRole_data() {
        // QTest checks the type of each value against its column, so the rows must stream a
        // std::optional<UserRole> and not a bare role. Plain string literals are the exception:
        // QTest turns them into QString.
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<QString>("error");
        QTest::newRow("nobody") << std::optional<UserRole>() << signInFirst;
        QTest::newRow("cashier") << std::optional(UserRole::cashier) << cannotReceive;
        QTest::newRow("kiosk") << std::optional(UserRole::kiosk) << cannotReceive;
        // An empty error marks a role that may receive; the test body then expects the purchase
        // and its stock to be there.
        QTest::newRow("wms") << std::optional(UserRole::wms) << QString();
        QTest::newRow("admin") << std::optional(UserRole::admin) << QString();
    }

    void directReceiptNeedsAWarehouseRole() {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(QString, error);
        Receiving receiving({product("a")});
        TestStore& store = receiving.start(role);

        // refusal runs the call and gives the message it was refused with, or an empty string when
        // it went through. One comparison thus serves both the allowed and the forbidden roles.
        QCOMPARE(refusal([&] { store.savePurchase(directReceipt({receivedLine("a", 4, 5)})); }), error);
        QCOMPARE(receiving.fixture.get("purchases", "p-1").has_value(), error.isEmpty());
        // A refused receipt must leave no balance record at all, hence nullopt and not 0.
        QCOMPARE(receiving.balance("a" + mainKey), error.isEmpty() ? std::optional(4.0) : std::nullopt);
        if (!error.isEmpty())
            QVERIFY(receiving.records("outbox").empty());
    }

    void directReceiptRaisesStockAtTheDefaultPlace() {
        Receiving receiving({product("a"), product("lot", StockMode::lot)});
        TestStore& store = receiving.start(UserRole::wms);
        store.savePurchase(directReceipt({receivedLine("a", 2, 30, 12, "caja"), receivedLine("lot", 3, 4)}),
                           {.lots = {{1, {" L-9 ", std::nullopt}}}});

        QCOMPARE(receiving.balance("a" + mainKey), 24.0);
        QCOMPARE(receiving.balance("lot" + mainKey), 3.0);
        // The article held in memory must follow the stored balance without a restart.
        QCOMPARE(store.itemById("a")->stock, 24.0);
        const Purchase stored = Purchase::fromMap(*receiving.fixture.get("purchases", "p-1"));
        // The receipt is stored as it was given, without a place. The place the store chose shows
        // in the movements instead.
        QVERIFY(!stored.warehouseId && !stored.locationId);

        const auto movements = receiving.movements();
        QCOMPARE(movements.size(), size_t(2));
        // Looked up by article, so the test does not depend on the order in which the movements
        // were sent.
        const auto boxes = std::ranges::find(movements, QString("a"), &StockMovement::itemId);
        QCOMPARE(boxes->type, StockMovementType::receipt);
        QCOMPARE(boxes->qty, 24.0);
        QCOMPARE(boxes->warehouseId, QString("wh_main"));
        QCOMPARE(boxes->warehouseName, QString("Bodega principal"));
        QCOMPARE(boxes->locationId, QString("loc_main"));
        QCOMPARE(boxes->locationName, QString("General"));
        QCOMPARE(boxes->purchaseId, QString("p-1"));
        QCOMPARE(boxes->userId, QString("u-wms"));
        // The conversion is spelled out when the purchase unit holds more than one base unit; with
        // a factor of 1, as on the "lot" line, the note gives just the pieces.
        QCOMPARE(boxes->notes, QString("Recibido 2 cajas × 12 piezas = 24 piezas"));
        const auto pieces = std::ranges::find(movements, QString("lot"), &StockMovement::itemId);
        QCOMPARE(pieces->notes, QString("Recibido 3 piezas"));
        QCOMPARE(receiving.fixture.outboxOfType("purchase.created").size(), size_t(1));
        // A direct receipt sends one event per balance it changed, here for "a" and "lot".
        // Receiving against an order sends none of these.
        QCOMPARE(receiving.fixture.outboxOfType("stock_balance.saved").size(), size_t(2));
    }

    // A tracked article's balance rises only with the lot or the serials that hold it, made at the
    // place the stock goes to; every figure of the article then reads the same.
    void directReceiptOfATrackedArticleMakesItsLotOrSerials_data() {
        QTest::addColumn<StockMode>("mode");
        QTest::addColumn<bool>("perishable");
        QTest::newRow("lot") << StockMode::lot << false;
        QTest::newRow("perishable lot") << StockMode::lot << true;
        QTest::newRow("serials") << StockMode::serial << false;
    }

    void directReceiptOfATrackedArticleMakesItsLotOrSerials() {
        QFETCH(StockMode, mode);
        QFETCH(bool, perishable);
        Receiving receiving({product("t", mode, perishable)});
        TestStore& store = receiving.start(UserRole::admin);
        const DateTime expiry = DateTime::local(2030, 5, 1);
        // Two boxes of two: four units, so four serials.
        store.savePurchase(directReceipt({receivedLine("t", 2, 10, 2, "caja")}),
                           {.lots = {{0, {"L-1", expiry}}}, .serials = {{0, {"S1", "S2", "S3", "S4"}}}});

        QCOMPARE(receiving.balance("t" + mainKey), 4.0);
        const CatalogItem& item = *store.itemById("t");
        // Three separate readings of availability, which must all agree with the stored balance.
        // If the balance rose without its lot or serials, a figure computed from those would
        // differ.
        QCOMPARE(store.availableStock(item), 4.0);
        QCOMPARE(store.posAvailableStock(item), 4.0);
        QCOMPARE(store.availableStockInWarehouse(item, "wh_main"), 4.0);
        if (mode == StockMode::lot) {
            QCOMPARE(receiving.records("stock_lots").size(), size_t(1));
            const StockLot lot = StockLot::fromMap(receiving.records("stock_lots").front());
            QCOMPARE(lot.code, QString("L-1"));
            QCOMPARE(lot.qty, 4.0);
            QCOMPARE(lot.expiresAt, std::optional(expiry));
            QCOMPARE(lot.warehouseId, QString("wh_main"));
            QCOMPARE(lot.locationId, QString("loc_main"));
            QVERIFY(receiving.records("stock_serials").empty());
        } else {
            QCOMPARE(receiving.records("stock_serials").size(), size_t(4));
            const StockSerial serial = StockSerial::fromMap(receiving.records("stock_serials").front());
            QCOMPARE(serial.warehouseId, QString("wh_main"));
            QCOMPARE(serial.locationId, QString("loc_main"));
            QVERIFY(receiving.records("stock_lots").empty());
        }
    }

    void directReceiptOfATrackedArticleRefusesWhatIsMissing_data() {
        // change either names an edit to the tracking data or is itself the comma-separated list
        // of serials to send.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error");
        QTest::newRow("no lot") << "no lot"
                                << "Captura el lote de Línea lot.";
        QTest::newRow("blank lot") << "blank lot"
                                   << "Captura el lote de Línea lot.";
        QTest::newRow("no expiry") << "no expiry"
                                   << "Captura la caducidad del lote de Línea lot.";
        // The empty change stands for no serials at all, while the line of 2 units needs two.
        QTest::newRow("no serials") << ""
                                    << "Debes capturar 2 series para Línea ser.";
        QTest::newRow("too few serials") << "A1"
                                         << "Debes capturar 2 series para Línea ser.";
        // The serial in stock is "B9", so this row proves that case is ignored when serials are
        // compared. The message repeats the serial as it was typed.
        QTest::newRow("serial in stock") << "A1,b9"
                                         << "La serie b9 ya existe.";
    }

    void directReceiptOfATrackedArticleRefusesWhatIsMissing() {
        QFETCH(QString, change);
        QFETCH(QString, error);
        Receiving receiving(
            {product("a"), product("lot", StockMode::lot, true), product("ser", StockMode::serial)});
        receiving.put(StockSerial{.id = "old", .itemId = "ser", .serial = "B9"});
        TestStore& store = receiving.start(UserRole::admin);
        // Taken after start, because the serial put in above already has a balance by then. The
        // comparison at the end covers whole records, not just quantities.
        const auto balancesBefore = receiving.records("stock_balances");
        // Starts out complete for all three lines, with an expiry 30 days ahead, so each row
        // breaks a single thing and its message has one possible cause.
        LineTracking tracking{.lots = {{1, {"L-1", now().addSeconds(86400 * 30)}}},
                              .serials = {{2, {"A1", "A2"}}}};
        // An empty change needs its own case in the last branch: splitting an empty string gives a
        // list with one empty entry, not an empty list.
        if (change == "no lot")
            tracking.lots.clear();
        else if (change == "blank lot")
            tracking.lots[1].code = "  ";
        else if (change == "no expiry")
            tracking.lots[1].expiresAt.reset();
        else
            tracking.serials[2] = change.isEmpty() ? QStringList() : change.split(',');

        QCOMPARE(refusal([&] {
                     // The plain article comes first and has nothing wrong with it. Its stock must
                     // stay unchanged too, although the fault lies in a later line.
                     store.savePurchase(directReceipt({receivedLine("a", 3, 1), receivedLine("lot", 2, 1),
                                                       receivedLine("ser", 2, 1)}),
                                        tracking);
                 }),
                 error);
        QVERIFY(receiving.records("purchases").empty());
        QVERIFY(receiving.records("stock_lots").empty());
        // The one serial left is the "B9" stored before the call; "A1" must not have been added.
        QCOMPARE(receiving.records("stock_serials").size(), size_t(1));
        QCOMPARE(receiving.records("stock_balances"), balancesBefore);
        QVERIFY(receiving.records("stock_movements").empty());
        QVERIFY(receiving.records("outbox").empty());
    }

    // Services and articles with StockMode::none are bought without stock being kept, so there is
    // neither balance nor movement. Both lines still belong to the stored purchase.
    void directReceiptSkipsWhatKeepsNoStock() {
        CatalogItem service("svc", "S", "Servicio", ItemKind::service, 10.0, BusinessKind::retail);
        Receiving receiving({service, product("none", StockMode::none)});
        TestStore& store = receiving.start(UserRole::admin);
        Purchase receipt = directReceipt({receivedLine("svc", 1, 50), receivedLine("none", 2, 10)});
        // The sum of the lines: 1 × 50 + 2 × 10.
        receipt.total = 70;
        store.savePurchase(receipt);

        QVERIFY(receiving.records("stock_balances").empty());
        QVERIFY(receiving.movements().empty());
        QCOMPARE(Purchase::fromMap(*receiving.fixture.get("purchases", "p-1")).lines.size(), size_t(2));
    }

    void directReceiptAtAWarehouseWithoutLocations() {
        Receiving receiving({product("a")});
        TestStore& store = receiving.start(UserRole::admin);
        Purchase receipt = directReceipt({receivedLine("a", 5, 1)});
        receipt.warehouseId = "wh_bare";
        store.savePurchase(receipt);

        QCOMPARE(receiving.balance("a|wh_bare|"), 5.0);
        // The location id is present but empty here. An unset optional would not equal an empty
        // string, so this differs from receiving against an order, where the id is left unset.
        QCOMPARE(receiving.movements().front().locationId, QString(""));
    }

    void directReceiptIsAllOrNothing() {
        Receiving receiving({product("a"), product("b")});
        TestStore& store = receiving.start(UserRole::admin);
        // The second line would leave its place below zero: nothing of the receipt may stay.
        QCOMPARE(refusal([&] {
                     // The line for "b" asks for -2 where the place holds 0. The line for "a" is
                     // valid and would have raised its stock by 4.
                     store.savePurchase(directReceipt({receivedLine("a", 4, 5), receivedLine("b", -2, 5)}));
                 }),
                 QString("No hay suficiente existencia en esa bodega/ubicación."));

        QVERIFY(!receiving.fixture.get("purchases", "p-1"));
        QVERIFY(!receiving.balance("a" + mainKey));
        QVERIFY(receiving.records("stock_movements").empty());
        QVERIFY(receiving.records("outbox").empty());
        // The figures in memory are checked as well as the database: the 4 units of the first line
        // must not remain in either.
        QCOMPARE(store.itemById("a")->stock, 0.0);
        QCOMPARE(store.stockAtBalanceKey("a" + mainKey), 0.0);
    }

    // --- Receiving against an order.

    void receivingRefusesBeforeWritingAnything_data() {
        // The rows go from who is asking, through the order's state, the place and the quantities,
        // to lots and serials. All but the role rows and "over by wms" run as administrator, so
        // the message cannot come from a missing permission.
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error");
        const auto admin = std::optional(UserRole::admin);
        QTest::newRow("nobody") << std::optional<UserRole>() << "" << signInFirst;
        QTest::newRow("cashier") << std::optional(UserRole::cashier) << "" << cannotReceive;
        QTest::newRow("cancelled") << admin << "cancelled"
                                   << "La orden está cancelada.";
        QTest::newRow("received") << admin << "received"
                                  << "La orden ya está completamente recibida.";
        QTest::newRow("unknown warehouse") << admin << "warehouse"
                                           << "Selecciona una bodega válida.";
        // loc_main exists, but it belongs to wh_main while the receipt goes to wh_bare.
        QTest::newRow("foreign location") << admin << "location"
                                          << "Selecciona una ubicación válida.";
        QTest::newRow("over without flag") << admin << "over"
                                           << "No puedes recibir más de lo solicitado sin autorización.";
        // The flag alone is not enough: a warehouse user may receive, but may not authorise a
        // surplus.
        QTest::newRow("over by wms") << std::optional(UserRole::wms) << "over flagged"
                                     << "Sólo el administrador puede autorizar un excedente.";
        QTest::newRow("nothing") << admin << "nothing"
                                 << "Indica al menos una cantidad a recibir.";
        QTest::newRow("no lot") << admin << "no lot"
                                << "Captura el lote de Línea lot.";
        QTest::newRow("blank lot") << admin << "blank lot"
                                   << "Captura el lote de Línea lot.";
        QTest::newRow("no expiry") << admin << "no expiry"
                                   << "Captura la caducidad del lote de Línea lot.";
        QTest::newRow("too few serials") << admin << "A1,B2"
                                         << "Debes capturar 3 series para Línea ser.";
        // Three entries satisfy the count for 3 units, so it is the blank one in the middle that
        // is refused.
        QTest::newRow("empty serial") << admin << "A1, ,B2"
                                      << "Hay series vacías en Línea ser.";
        // " A1" and "a1" count as the same serial, so spaces around it and case are both ignored.
        // The message names the second one.
        QTest::newRow("duplicate serial") << admin << " A1,a1,B2"
                                          << "Serie duplicada en la recepción: a1";
        QTest::newRow("serial in stock") << admin << "A1,b9,C3"
                                         << "La serie b9 ya existe.";
    }

    void receivingRefusesBeforeWritingAnything() {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(QString, change);
        QFETCH(QString, error);
        Receiving receiving(
            {product("a"), product("lot", StockMode::lot, true), product("ser", StockMode::serial)});
        PurchaseOrder given =
            orderOfLines({receivedLine("a", 10, 2), receivedLine("lot", 2, 2), receivedLine("ser", 3, 2)});
        // Leaves 2 units pending on the first line, which the valid receipt below takes in full
        // and the "over" rows exceed by one.
        given.lines[0].receivedQty = 8;
        receiving.put(given);
        receiving.put(StockSerial{.id = "old", .itemId = "ser", .serial = "B9"});
        TestStore& store = receiving.start(role);
        // Start-up turns the serial in stock into a balance; nothing after it may change.
        const auto balancesBefore = receiving.records("stock_balances");

        OrderReceipt receipt{.warehouseId = "wh_main",
                             .quantities = {{0, 2}, {1, 2}, {2, 3}},
                             .lots = {{1, {"L-1", now().addSeconds(86400 * 30)}}},
                             .serials = {{2, {"A1", "B2", "C3"}}}};
        if (change == "cancelled")
            given.status = PurchaseOrderStatus::cancelled;
        else if (change == "received")
            given.status = PurchaseOrderStatus::received;
        else if (change == "warehouse")
            receipt.warehouseId = "wh_none";
        else if (change == "location")
            receipt = {.warehouseId = "wh_bare", .locationId = "loc_main", .quantities = {{0, 1}}};
        else if (change.startsWith("over"))
            receipt = {
                .warehouseId = "wh_main", .quantities = {{0, 3}}, .allowOverage = change.endsWith("flagged")};
        else if (change == "nothing")
            receipt.quantities = {{0, 0}, {1, -1}, {7, 4}};
        else if (change == "no lot")
            receipt.lots.clear();
        else if (change == "blank lot")
            receipt.lots[1].code = "  ";
        else if (change == "no expiry")
            receipt.lots[1].expiresAt.reset();
        else if (!change.isEmpty())
            receipt.serials[2] = change.split(',');

        QCOMPARE(refusal([&] { store.receiveAgainstOrder(given, receipt); }), error);
        QVERIFY(receiving.records("purchases").empty());
        QVERIFY(receiving.records("stock_lots").empty());
        QCOMPARE(receiving.records("stock_serials").size(), size_t(1));
        QCOMPARE(receiving.records("stock_balances"), balancesBefore);
        // Progress on the stored order must still read 8, as it did before the refused call.
        QCOMPARE(receiving.storedOrder().lines[0].receivedQty, 8.0);
    }

    void receivingInBoxesCountsBaseUnitsInStock() {
        Receiving receiving({product("lot", StockMode::lot)});
        // Five boxes of 12 at 120 a box are ordered, and two of them arrive below.
        const PurchaseOrder given = orderOfLines({receivedLine("lot", 5, 120, 12, "caja")});
        receiving.put(given);
        TestStore& store = receiving.start(UserRole::wms);
        const Purchase receipt = store.receiveAgainstOrder(
            given,
            {.warehouseId = "wh_main", .quantities = {{0, 2}}, .lots = {{0, {" L-7 ", std::nullopt}}}});

        // The receipt line keeps the purchase unit in qty and the stock unit in baseQty: 2 boxes,
        // 24 pieces. The total is reckoned in boxes, 2 × 120 = 240.
        QCOMPARE(receipt.lines.front().qty, 2.0);
        QCOMPARE(receipt.lines.front().baseQty, 24.0);
        QCOMPARE(receipt.total, 240.0);
        QCOMPARE(receipt.receivedByUserId, QString("u-wms"));
        // The receipt named a warehouse but no location, so the store took the warehouse's default
        // one and recorded its name.
        QCOMPARE(receipt.locationName, QString("General"));
        QVERIFY(!receipt.allowOverage);
        QCOMPARE(receiving.balance("lot" + mainKey), 24.0);
        const StockLot lot = StockLot::fromMap(receiving.records("stock_lots").front());
        // The spaces around " L-7 " are removed before the lot is stored.
        QCOMPARE(lot.code, QString("L-7"));
        QCOMPARE(lot.qty, 24.0);
        QCOMPARE(lot.locationId, QString("loc_main"));
        const StockMovement movement = receiving.movements().front();
        QCOMPARE(movement.qty, 24.0);
        QCOMPARE(movement.purchaseOrderId, QString("po-1"));
        QCOMPARE(movement.notes, QString("Recibido 2 cajas × 12 piezas = 24 piezas"));

        const PurchaseOrder stored = receiving.storedOrder();
        // Progress is kept in both units. With 2 of 5 boxes in, the order is partial.
        QCOMPARE(stored.lines.front().receivedQty, 2.0);
        QCOMPARE(stored.lines.front().receivedBaseQty, 24.0);
        QCOMPARE(stored.status, PurchaseOrderStatus::partial);
        // Balances travel through the movements' events only.
        QVERIFY(receiving.fixture.outboxOfType("stock_balance.saved").empty());
        const auto progress = receiving.fixture.outboxOfType("purchase_order.saved");
        QCOMPARE(progress.size(), size_t(1));
        // Just the start of the event id is fixed here; the rest is left to the store.
        QVERIFY(progress.front().value(u"id").toText().startsWith("purchase-order-po-1-recv-"));
        // The caller gives no id for the receipt, so the event is matched with the id of the
        // purchase that was returned.
        QCOMPARE(receiving.fixture.outboxOfType("purchase.created").front().value(u"entityId").toText(),
                 receipt.id);
    }

    void orderStatusFollowsWhatArrived_data() {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<PurchaseOrderStatus>("status");
        // The columns are quantities for lines of 4 and 1. A complete line does not complete the
        // order, and a zero on one line does not stop the other from being received.
        QTest::newRow("part of one line") << 2.0 << 0.0 << PurchaseOrderStatus::partial;
        QTest::newRow("one line complete") << 4.0 << 0.0 << PurchaseOrderStatus::partial;
        QTest::newRow("only the second line") << 0.0 << 1.0 << PurchaseOrderStatus::partial;
        QTest::newRow("everything") << 4.0 << 1.0 << PurchaseOrderStatus::received;
    }

    void orderStatusFollowsWhatArrived() {
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(PurchaseOrderStatus, status);
        Receiving receiving({product("a"), product("b")});
        const PurchaseOrder given =
            orderOfLines({receivedLine("a", 4, 1), receivedLine("b", 1, 1)}, PurchaseOrderStatus::draft);
        // The order is still a draft. It can be received all the same, and its status moves
        // straight to partial or received.
        receiving.put(given);
        TestStore& store = receiving.start(UserRole::admin);
        store.receiveAgainstOrder(given, {.warehouseId = "wh_main", .quantities = {{0, first}, {1, second}}});

        QCOMPARE(receiving.storedOrder().status, status);
        // The order in the store's list must show the same status as the stored record.
        QCOMPARE(store.lists().purchaseOrders.front().status, status);
    }

    void twoLinesOfOneArticleAreReceivedApart() {
        Receiving receiving({product("a")});
        const PurchaseOrder given = orderOfLines({receivedLine("a", 5, 1), receivedLine("a", 5, 1)});
        receiving.put(given);
        TestStore& store = receiving.start(UserRole::admin);
        // Quantities go by line position, not by article, so the 3 units count towards the first
        // line although both lines are for "a".
        store.receiveAgainstOrder(given, {.warehouseId = "wh_main", .quantities = {{0, 3}}});

        const PurchaseOrder stored = receiving.storedOrder();
        QCOMPARE(stored.lines[0].receivedQty, 3.0);
        QCOMPARE(stored.lines[1].receivedQty, 0.0);
        QCOMPARE(receiving.balance("a" + mainKey), 3.0);

        // The rest of both lines completes the order.
        store.receiveAgainstOrder(stored, {.warehouseId = "wh_main", .quantities = {{0, 2}, {1, 5}}});
        QCOMPARE(receiving.storedOrder().status, PurchaseOrderStatus::received);
        QCOMPARE(receiving.balance("a" + mainKey), 10.0);
    }

    void overageNeedsTheFlagAndAnAdministrator_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("stored");
        // The flag is a request, not a record: with 2 pending and 2 received there is no surplus,
        // so the receipt is stored with allowOverage false.
        QTest::newRow("pending, flag unused") << 2.0 << true << false;
        QTest::newRow("pending, no flag") << 2.0 << false << false;
        QTest::newRow("over, flagged") << 3.0 << true << true;
    }

    void overageNeedsTheFlagAndAnAdministrator() {
        QFETCH(double, qty);
        QFETCH(bool, flag);
        QFETCH(bool, stored);
        Receiving receiving({product("a")});
        PurchaseOrder given = orderOfLines({receivedLine("a", 10, 1)});
        // With 8 of 10 in, a quantity of 2 is exactly what is pending and 3 is one too many.
        given.lines[0].receivedQty = 8;
        receiving.put(given);
        TestStore& store = receiving.start(UserRole::admin);
        const Purchase receipt = store.receiveAgainstOrder(
            given, {.warehouseId = "wh_main", .quantities = {{0, qty}}, .allowOverage = flag});

        QCOMPARE(receipt.allowOverage, stored);
        QCOMPARE(Purchase::fromMap(*receiving.fixture.get("purchases", receipt.id)).allowOverage, stored);
        // A surplus is not cut down to the ordered amount: 8 + 3 leaves 11 received on a line of
        // 10.
        QCOMPARE(receiving.storedOrder().lines[0].receivedQty, 8 + qty);
    }

    void serialsInBoxesAreCountedInBaseUnits() {
        Receiving receiving({product("ser", StockMode::serial)});
        const PurchaseOrder given = orderOfLines({receivedLine("ser", 1, 100, 3, "caja")});
        receiving.put(given);
        // A sold serial, not counted in stock: the balance below is 3, from the new serials alone.
        receiving.put(StockSerial{.id = "gone", .itemId = "ser", .serial = "S1", .sold = true});
        TestStore& store = receiving.start(UserRole::admin);

        // One box holds 3 units, so one serial matches the quantity of the line but not its base
        // quantity. The refusal must also leave the order untouched, since the same order is
        // received right after it.
        QCOMPARE(refusal([&] {
                     store.receiveAgainstOrder(
                         given, {.warehouseId = "wh_main", .quantities = {{0, 1}}, .serials = {{0, {"S1"}}}});
                 }),
                 QString("Debes capturar 3 series para Línea ser."));
        // A serial sold earlier may come back as a new one.
        store.receiveAgainstOrder(
            given, {.warehouseId = "wh_main", .quantities = {{0, 1}}, .serials = {{0, {"S1", "S2", "S3"}}}});

        QCOMPARE(receiving.balance("ser" + mainKey), 3.0);
        QCOMPARE(receiving.storedOrder().status, PurchaseOrderStatus::received);
        // The sold "S1" may share the table with the new one, so records are filtered by sold and
        // then sorted, which makes the comparison independent of the order they are read in.
        QStringList unsold;
        for (const quarnel::Map& map : receiving.records("stock_serials")) {
            const StockSerial serial = StockSerial::fromMap(map);
            if (!serial.sold)
                unsold.append(serial.serial);
        }
        unsold.sort();
        QCOMPARE(unsold, QStringList({"S1", "S2", "S3"}));
    }

    void articleGoneFromTheCatalogueStillAdvancesTheOrder() {
        // The catalogue is empty, so the article "gone" on the order line cannot be found.
        Receiving receiving({});
        const PurchaseOrder given = orderOfLines({receivedLine("gone", 2, 1)});
        receiving.put(given);
        TestStore& store = receiving.start(UserRole::admin);
        const Purchase receipt =
            store.receiveAgainstOrder(given, {.warehouseId = "wh_bare", .quantities = {{0, 2}}});

        // The line stays on the receipt and completes the order, but with no article to keep stock
        // for, neither a balance nor a movement is made.
        QCOMPARE(receipt.lines.size(), size_t(1));
        QVERIFY(!receipt.locationId);
        QCOMPARE(receiving.storedOrder().status, PurchaseOrderStatus::received);
        QVERIFY(receiving.records("stock_balances").empty());
        QVERIFY(receiving.movements().empty());
    }

    void receivingAtAWarehouseWithoutLocations() {
        Receiving receiving({product("a")});
        const PurchaseOrder given = orderOfLines({receivedLine("a", 2, 1)});
        receiving.put(given);
        TestStore& store = receiving.start(UserRole::admin);
        store.receiveAgainstOrder(given, {.warehouseId = "wh_bare", .quantities = {{0, 2}}});

        QCOMPARE(receiving.balance("a|wh_bare|"), 2.0);
        const StockMovement movement = receiving.movements().front();
        QCOMPARE(movement.warehouseName, QString("Patio"));
        // Both the id and the name of the location are left unset, even though the balance key
        // still ends in an empty location part.
        QVERIFY(!movement.locationId && !movement.locationName);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the meta-object code of the class would be missing at link time.
VELTO_TEST(PurchaseReceiptsTest)
#include "tst_purchase_receipts.moc"
