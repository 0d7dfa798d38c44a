/*
 * Exercises transfers between warehouses, stock adjustments and physical counts of a single
 * article, each test on a fresh set of stored records. A test first puts balances, lots or serials
 * through Places, then calls start(), which signs a user in and empties the outbox, so that the
 * events read later come from the operation under test. The checks mostly read the stored records
 * back instead of relying on returned values. Refused operations are also checked for what they
 * must leave unchanged, such as balances, lots or the absence of movements. Records put after
 * start() need a reload() before the store works with them.
 */
#include "support/domain_metatypes.h"
#include "support/stock_samples.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::mainStockKey;
using test::notEnoughStock;
using test::refusal;
using test::stockItemId;
using test::StoreFixture;
using test::TestStore;

namespace {

// Written out as text instead of built with keyFor, so it has to match the article, warehouse and
// location the transfers end at. With a wrong part, stored() would find no record and report 0.
const QString branchKey = QStringLiteral("i-1|wh_2|loc_2");
const QString adminOnly = QStringLiteral("Sólo el administrador puede autorizar este ajuste.");

// Each call uses the same id, so a Places holds one article whose mode and perishable flag decide
// which rules apply. Perishable matters to lots: it changes the order in which they are taken and
// makes an expiry necessary for a new one.
CatalogItem transferProduct(StockMode mode = StockMode::normal, bool perishable = false) {
    CatalogItem item(stockItemId, "SKU-1", "Jarabe", ItemKind::product, 10.0, BusinessKind::retail);
    item.stockMode = mode;
    item.perishable = perishable;
    return item;
}

// The location is not derived from the warehouse here, so the caller must pass a pair that belongs
// together.
StockBalance locationBalance(const QString& warehouseId, const QString& locationId, double qty) {
    return {.id = StockBalance::keyFor(stockItemId, warehouseId, locationId),
            .itemId = stockItemId,
            .warehouseId = warehouseId,
            .locationId = locationId,
            .qty = qty};
}

// An empty expiresAt stands for a lot that does not expire. The location follows from the
// warehouse: loc_main for wh_main, loc_2 otherwise.
StockLot lot(const QString& id, const QString& code, double qty, std::optional<DateTime> expiresAt,
             const QString& warehouseId = "wh_main") {
    return {.id = id,
            .itemId = stockItemId,
            .code = code,
            .qty = qty,
            .expiresAt = expiresAt,
            .warehouseId = warehouseId,
            .locationId = warehouseId == "wh_main" ? "loc_main" : "loc_2"};
}

// No location is set, which serialsMoveWithTheTransfer relies on: serials that stay behind must
// still have none.
StockSerial serial(const QString& id, const QString& text, const QString& warehouseId = "wh_main",
                   bool sold = false) {
    return {.id = id, .itemId = stockItemId, .serial = text, .sold = sold, .warehouseId = warehouseId};
}

// Two warehouses, each with one default location: the main one and a branch.
struct Places {
    StoreFixture fixture;

    // The article's stock mode has to be chosen here, since the article is stored together with
    // the places and before the store starts.
    explicit Places(const CatalogItem& item = transferProduct()) {
        fixture.put("warehouses", "wh_main",
                    Warehouse{.id = "wh_main", .name = "Bodega principal", .isDefault = true}.toMap());
        fixture.put("warehouses", "wh_2", Warehouse{.id = "wh_2", .name = "Sucursal"}.toMap());
        WarehouseLocation main;
        main.id = "loc_main";
        main.warehouseId = "wh_main";
        main.name = "General";
        main.isDefault = true;
        fixture.put("warehouse_locations", main.id, main.toMap());
        WarehouseLocation shelf;
        shelf.id = "loc_2";
        shelf.warehouseId = "wh_2";
        shelf.name = "Anaquel";
        // The zone shows up in the location's display name: movements are expected to say "Anaquel
        // · A" here, and plain "General" for the main location, which has no zone.
        shelf.zone = "A";
        shelf.isDefault = true;
        fixture.put("warehouse_locations", shelf.id, shelf.toMap());
        // A second location of the main warehouse, copied from the default one. isDefault must be
        // cleared, or wh_main would have two defaults and an operation without a location could
        // land in either.
        WarehouseLocation back = main;
        back.id = "loc_back";
        back.name = "Trastienda";
        back.isDefault = false;
        fixture.put("warehouse_locations", back.id, back.toMap());
        fixture.put("items", item.id, item.toMap());
    }

    // The overloads pick the collection from the record's type and use the record's own id as the
    // key, so putting a record with a known id again replaces the earlier one.
    void put(const StockBalance& stored) const { fixture.put("stock_balances", stored.id, stored.toMap()); }
    void put(const StockLot& stored) const { fixture.put("stock_lots", stored.id, stored.toMap()); }
    void put(const StockSerial& stored) const { fixture.put("stock_serials", stored.id, stored.toMap()); }

    // Call it after the initial records are in place. The outbox is cleared last, so that nothing
    // queued by start-up or sign-in is counted by movements() or by the checks on event numbers.
    TestStore& start(UserRole role) {
        TestStore& store = fixture.start();
        store.signIn(role);
        fixture.clearOutbox();
        return store;
    }

    // A missing record reads as 0, just like a stored zero. Refused transfers rely on this,
    // because no test puts a balance at the branch and a refusal should not create one.
    double stored(const QString& key) const {
        const auto map = fixture.get("stock_balances", key);
        return map ? StockBalance::fromMap(*map).qty : 0.0;
    }
    // Finds the movements through the events queued since start() cleared the outbox, then loads
    // each stored record by the event's entityId. An event without its stored movement would break
    // the dereference, so both halves must have been written.
    std::vector<StockMovement> movements() const {
        std::vector<StockMovement> found;
        for (const quarnel::Map& event : fixture.outboxOfType("stock_movement.saved"))
            found.push_back(
                StockMovement::fromMap(*fixture.get("stock_movements", event.value(u"entityId").toText())));
        // Sorting by type puts transferOut before transferIn, so tests can take index 0 as the
        // outgoing movement and index 1 as the incoming one. This depends on the order of the
        // enum's values. The sort is not stable, so the order of two movements of the same type is
        // not to be relied on.
        std::ranges::sort(found, {}, [](const StockMovement& m) { return m.type; });
        return found;
    }
    // The id must exist, as the result is dereferenced without a check. storedSerial() has the
    // same precondition.
    StockLot storedLot(const QString& id) const { return StockLot::fromMap(*fixture.get("stock_lots", id)); }
    StockSerial storedSerial(const QString& id) const {
        return StockSerial::fromMap(*fixture.get("stock_serials", id));
    }
    // The lots the store holds of that code at the branch.
    std::vector<StockLot> arrivedLots(TestStore& store, const QString& code) const {
        // Searches the store's lists by code, since the arriving lot gets a new id that the test
        // cannot know beforehand.
        std::vector<StockLot> found;
        for (const StockLot& candidate : store.lists().stockLots) {
            if (candidate.code == code && candidate.warehouseId == "wh_2")
                found.push_back(candidate);
        }
        return found;
    }
};

// Counts days of exactly 24 hours from now. A negative number gives a moment in the past, so
// inDays(-1) makes a lot that has already expired.
DateTime inDays(qint64 days) {
    return now().addSeconds(days * 24 * 3600);
}

} // namespace

class TransfersCountsTest : public QObject {
    Q_OBJECT

private slots:
    // --- Who may do what.

    void eachOperationChecksTheRoleFirst_data() {
        QTest::addColumn<UserRole>("role");
        // Holds "transfer", "count" or "negative"; other text is parsed as the name of an
        // adjustment reason.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("error");
        const QString noAdjust = QStringLiteral("No tienes permiso para ajustar existencias.");
        QTest::newRow("cashier transfers") << UserRole::cashier << "transfer"
                                           << "No tienes permiso para trasladar mercancía.";
        QTest::newRow("cashier adjusts") << UserRole::cashier << "shrinkage" << noAdjust;
        QTest::newRow("cashier counts") << UserRole::cashier << "count"
                                        << "No tienes permiso para registrar conteos.";
        // A warehouse user may transfer, count and write off shrinkage. Opening stock, authorised
        // corrections and going below zero are kept for the administrator, with the same message
        // for all three.
        QTest::newRow("wms transfers") << UserRole::wms << "transfer"
                                       << "";
        QTest::newRow("wms counts") << UserRole::wms << "count"
                                    << "";
        QTest::newRow("wms shrinkage") << UserRole::wms << "shrinkage"
                                       << "";
        QTest::newRow("wms opening") << UserRole::wms << "opening" << adminOnly;
        QTest::newRow("wms correction") << UserRole::wms << "authorizedCorrection" << adminOnly;
        QTest::newRow("wms negative") << UserRole::wms << "negative" << adminOnly;
        QTest::newRow("admin opening") << UserRole::admin << "opening"
                                       << "";
        QTest::newRow("admin negative") << UserRole::admin << "negative"
                                        << "";
    }

    void eachOperationChecksTheRoleFirst() {
        QFETCH(UserRole, role);
        QFETCH(QString, operation);
        QFETCH(QString, error);
        Places places;
        // Ten units are enough for the transfer of 1 and the count of 9, so those rows are refused
        // for the role and not for the stock.
        places.put(locationBalance("wh_main", "loc_main", 10));
        TestStore& store = places.start(role);
        const CatalogItem item = *store.itemById(stockItemId);

        const QString refused = refusal([&] {
            if (operation == "transfer") {
                store.transferStock("wh_main", item, std::nullopt, {}, "wh_2", 1);
            } else if (operation == "count") {
                // Counting 9 where 10 are recorded is a difference of a tenth. It stays under the
                // size that needs an administrator, so the warehouse user's row can succeed.
                store.applyPhysicalCount(item, "wh_main", 9);
            } else if (operation == "negative") {
                // Takes 12 from 10, which would leave -2. The note is given because an authorised
                // negative without one is refused for another reason than the role.
                store.adjustInventory(
                    item,
                    {.warehouseId = "wh_main", .qty = -12, .notes = "Robo reportado", .allowNegative = true});
            } else {
                // The row's text has to be a name the reason table knows, because it is parsed
                // strictly.
                store.adjustInventory(item, {.warehouseId = "wh_main",
                                             .qty = 1,
                                             .reason = inventoryAdjustReasonNames.parseStrict(operation)});
            }
        });
        QCOMPARE(refused, error);
        // Ties the two together: movements exist exactly when no error was expected. A check that
        // came after the first write would show up here.
        QCOMPARE(places.movements().empty(), !error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(places.stored(mainStockKey), 10.0);
    }

    // --- Transfers.

    void aTransferMovesTheBalanceWithTwoMovements() {
        Places places;
        places.put(locationBalance("wh_main", "loc_main", 10));
        TestStore& store = places.start(UserRole::wms);

        store.transferStock("wh_main", *store.itemById(stockItemId), std::nullopt, {}, "wh_2", 4);

        QCOMPARE(places.stored(mainStockKey), 6.0);
        QCOMPARE(places.stored(branchKey), 4.0);
        // The article's own total must not change, as a transfer only shifts stock between places:
        // 6 + 4 is still 10.
        QCOMPARE(store.itemById(stockItemId)->stock, 10.0);
        const auto moves = places.movements();
        QCOMPARE(moves.size(), std::size_t(2));
        // movements() sorts by type, which is why the outgoing one comes first.
        const StockMovement& out = moves[0];
        const StockMovement& in = moves[1];
        QCOMPARE(out.type, StockMovementType::transferOut);
        QCOMPARE(out.qty, -4.0);
        QCOMPARE(out.warehouseId, "wh_main");
        QCOMPARE(out.warehouseName, "Bodega principal");
        QCOMPARE(out.locationId, "loc_main");
        QCOMPARE(out.locationName, "General");
        QCOMPARE(out.toWarehouseId, "wh_2");
        QCOMPARE(out.toWarehouseName, "Sucursal");
        QCOMPARE(out.toLocationId, "loc_2");
        QCOMPARE(out.toLocationName, "Anaquel · A");
        QCOMPARE(out.reason, InventoryAdjustReason::transfer);
        // The movement records the signed-in user, here the id belonging to the warehouse role.
        QCOMPARE(out.userId, "u-wms");
        QVERIFY(out.id.startsWith("mv_"));
        QCOMPARE(in.type, StockMovementType::transferIn);
        QCOMPARE(in.qty, 4.0);
        QCOMPARE(in.warehouseId, "wh_2");
        QCOMPARE(in.locationId, "loc_2");
        // On the incoming movement the "to" warehouse names the other side, which is the origin.
        // Its location there stays empty, while the outgoing movement names both warehouse and
        // location.
        QCOMPARE(in.toWarehouseId, "wh_main");
        QCOMPARE(in.toLocationId, std::nullopt);
        QCOMPARE(in.notes, std::nullopt);
        // Both halves share one timestamp but have separate ids, so they can be paired without
        // overwriting each other in storage.
        QCOMPARE(in.createdAt, out.createdAt);
        QVERIFY(in.id != out.id);
        // Each side's balance queues its own event, while the whole transfer queues a single
        // inventory.saved snapshot.
        QCOMPARE(places.fixture.outboxOfType("stock_balance.saved").size(), std::size_t(2));
        QCOMPARE(places.fixture.outboxOfType("inventory.saved").size(), std::size_t(1));
        QCOMPARE(store.stockMovements({}).size(), std::size_t(2));
    }

    void aTransferAsksForStockAtTheOrigin_data() {
        QTest::addColumn<double>("origin");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("arrived");
        // Asking for 4.0005 when 4 are there is accepted, and the amount moved is cut to what
        // exists: 4 arrive and the origin ends at 0, not at -0.0005.
        QTest::newRow("within the tolerance") << 4.0 << 4.0005 << "wh_2"
                                              << "" << 4.0;
        // The message shows decimals only when there are some: 4.99 here, but plain 4 in the next
        // row.
        QTest::newRow("short with cents")
            << 4.99 << 5.0 << "wh_2"
            << "No hay suficiente existencia en la bodega de origen (4.99 disponibles)." << 0.0;
        QTest::newRow("short, whole")
            << 4.0 << 5.0 << "wh_2"
            << "No hay suficiente existencia en la bodega de origen (4 disponibles)." << 0.0;
        QTest::newRow("nothing") << 4.0 << 0.0 << "wh_2"
                                 << "Indica una cantidad a trasladar." << 0.0;
        QTest::newRow("same warehouse") << 4.0 << 1.0 << "wh_main"
                                        << "El origen y el destino deben ser distintos." << 0.0;
        QTest::newRow("unknown destination") << 4.0 << 1.0 << "wh_x"
                                             << "Selecciona bodegas válidas." << 0.0;
    }

    void aTransferAsksForStockAtTheOrigin() {
        QFETCH(double, origin);
        QFETCH(double, qty);
        QFETCH(QString, to);
        QFETCH(QString, error);
        QFETCH(double, arrived);
        Places places;
        places.put(locationBalance("wh_main", "loc_main", origin));
        TestStore& store = places.start(UserRole::admin);

        QCOMPARE(
            refusal([&] { store.transferStock("wh_main", *store.itemById(stockItemId), {}, {}, to, qty); }),
            error);
        // The rejected destinations wh_main and wh_x are not the branch, so the branch balance
        // must read 0 for them as well.
        QCOMPARE(places.stored(branchKey), arrived);
        // The expected 0 holds because the one accepted row empties the origin. An accepted row
        // that leaves something behind would need a column of its own for it.
        QCOMPARE(places.stored(mainStockKey), error.isEmpty() ? 0.0 : origin);
        QCOMPARE(places.movements().size(), std::size_t(error.isEmpty() ? 2 : 0));
    }

    void legacyStockIsSeededAtTheOriginFirst() {
        // The 12 units exist only as a figure on the article, with no balance record behind them
        // at a warehouse.
        CatalogItem legacy = transferProduct();
        legacy.stock = 12;
        Places places(legacy);
        // Another article's balance keeps the start-up migration from seeding.
        places.fixture.put("stock_balances", "other|wh_main|loc_main",
                           StockBalance{.id = "other|wh_main|loc_main",
                                        .itemId = "other",
                                        .warehouseId = "wh_main",
                                        .locationId = "loc_main"}
                               .toMap());
        TestStore& store = places.start(UserRole::wms);

        // The 12 must first become a balance at the origin, from which 5 are then taken: 7 stay
        // and 5 arrive.
        store.transferStock("wh_main", *store.itemById(stockItemId), {}, {}, "wh_2", 5);

        QCOMPARE(places.stored(mainStockKey), 7.0);
        QCOMPARE(places.stored(branchKey), 5.0);
        const auto events = places.fixture.outboxOfType("stock_balance.saved");
        // The seeding queues an event of its own, recognisable by the "-seed" ending. Exactly one
        // is expected, so the 12 units are not seeded twice.
        QCOMPARE(std::ranges::count_if(events,
                                       [](const quarnel::Map& event) {
                                           return event.value(u"id").toText() ==
                                                  "balance-" + mainStockKey + "-seed";
                                       }),
                 1);
    }

    void lotsGoByExpiryOrByCode_data() {
        QTest::addColumn<bool>("perishable");
        QTest::addColumn<QString>("firstTaken");
        QTest::addColumn<double>("leftInC");
        QTest::addColumn<double>("leftInB");
        QTest::addColumn<double>("leftInA");
        // C expires in a week, B in a month, A never; the list is in code order.
        QTest::newRow("perishable, by expiry") << true << "C" << 0.0 << 2.0 << 2.0;
        // Here expiry plays no part: A gives its 2 and B its 5, which makes 7 and leaves C with
        // all 4.
        QTest::newRow("not perishable, by code") << false << "A" << 4.0 << 0.0 << 0.0;
    }

    void lotsGoByExpiryOrByCode() {
        QFETCH(bool, perishable);
        QFETCH(QString, firstTaken);
        QFETCH(double, leftInC);
        QFETCH(double, leftInB);
        QFETCH(double, leftInA);
        Places places(transferProduct(StockMode::lot, perishable));
        // The 20 equal the lots at the main warehouse: 4 + 5 + 2 + 9.
        places.put(locationBalance("wh_main", "loc_main", 20));
        places.put(lot("l-c", "C", 4, inDays(7)));
        places.put(lot("l-b", "B", 5, inDays(30)));
        places.put(lot("l-a", "A", 2, std::nullopt));
        // Already expired, and with the earliest date of all. An order by expiry that did not
        // leave out expired lots would take from it first, so the perishable row checks that its 9
        // remain.
        places.put(lot("l-old", "0", 9, inDays(-1)));
        // Its code sorts before the others, but it lies at the branch and must not be drawn on for
        // a transfer from the main warehouse. No balance is put for it, so the branch balance
        // later shows just the 7 that arrived.
        places.put(lot("l-far", "00", 9, inDays(7), "wh_2"));
        TestStore& store = places.start(UserRole::wms);
        if (!perishable) {
            // The expired lot is taken first by code order; keep it out of this row.
            places.put(lot("l-old", "0", 0, inDays(-1)));
            // The lot was changed in the fixture after the store had started, so the store has to
            // load its lists again to see the zero.
            store.reload();
        }

        // For the perishable row, C gives all 4 and B the missing 3, which leaves B with 2 and A
        // untouched.
        store.transferStock("wh_main", *store.itemById(stockItemId), {}, {}, "wh_2", 7);

        QCOMPARE(places.storedLot("l-c").qty, leftInC);
        QCOMPARE(places.storedLot("l-b").qty, leftInB);
        QCOMPARE(places.storedLot("l-a").qty, leftInA);
        if (perishable)
            QCOMPARE(places.storedLot("l-old").qty, 9.0);
        const auto moves = places.movements();
        // Two lots are drawn on, but the transfer writes one movement per side for the full 7, and
        // each names only the first lot taken.
        QCOMPARE(moves[0].lotCode, firstTaken);
        QCOMPARE(moves[1].lotCode, firstTaken);
        QCOMPARE(moves[0].qty, -7.0);
        QCOMPARE(places.stored(branchKey), 7.0);
        const auto arrived = places.arrivedLots(store, firstTaken);
        QCOMPARE(arrived.size(), std::size_t(1));
        QCOMPARE(arrived[0].locationId, "loc_2");
        // The arriving lot keeps the expiry of the lot it came from but has an id of its own,
        // because the remaining part of the old lot stays at the origin.
        QCOMPARE(arrived[0].expiresAt, places.storedLot(moves[0].lotId.value()).expiresAt);
        QVERIFY(arrived[0].id != moves[0].lotId);
        // Every lot drawn on arrives as a separate lot under its own code: 4 of C and 3 of B.
        if (perishable) {
            QCOMPARE(arrived[0].qty, 4.0);
            QCOMPARE(places.arrivedLots(store, "B")[0].qty, 3.0);
        }
        // The snapshot queued after the reload shows the new lots.
        const auto snapshot = places.fixture.outboxOfType("inventory.saved").at(0).value(u"payload").toMap();
        // Five lots were put and two arrived, in both rows: C and B for the perishable article, A
        // and B for the other.
        QCOMPARE(snapshot.value(u"lots").toList().size(), 7);
    }

    void aLotTransferBeyondTheLotsChangesNoLot() {
        Places places(transferProduct(StockMode::lot));
        // The balance of 20 would cover all the transfers below, so it is the lots, 2 + 5 = 7,
        // that set the limit.
        places.put(locationBalance("wh_main", "loc_main", 20));
        places.put(lot("l-a", "A", 2, std::nullopt));
        places.put(lot("l-b", "B", 5, std::nullopt));
        TestStore& store = places.start(UserRole::wms);

        QCOMPARE(
            refusal([&] { store.transferStock("wh_main", *store.itemById(stockItemId), {}, {}, "wh_2", 8); }),
            "No hay lote suficiente en el origen.");
        // A and B together fall one short of 8. Neither may have been reduced on the way to
        // finding that out, and the balance must be untouched too.
        QCOMPARE(places.storedLot("l-a").qty, 2.0);
        QCOMPARE(places.storedLot("l-b").qty, 5.0);
        QCOMPARE(places.stored(mainStockKey), 20.0);
        // The lot asked for is the only one taken.
        QCOMPARE(refusal([&] {
                     store.transferStock("wh_main", *store.itemById(stockItemId), "l-a", {}, "wh_2", 3);
                 }),
                 "No hay lote suficiente en el origen.");
        // Naming l-b takes from it alone, 5 - 3 = 2, although A comes first in code order.
        store.transferStock("wh_main", *store.itemById(stockItemId), "l-b", {}, "wh_2", 3);
        QCOMPARE(places.storedLot("l-a").qty, 2.0);
        QCOMPARE(places.storedLot("l-b").qty, 2.0);
    }

    void serialsMoveWithTheTransfer_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("moved");
        // With no codes given, the store picks unsold serials at the origin itself. The sold s-0
        // is passed over.
        QTest::newRow("first free ones") << QStringList{} << 2.0 << "" << QStringList{"s-1", "s-2"};
        // A code may be a record id or the serial's text, so "A-2" finds s-2. The order asked for
        // is kept: s-3 comes first and is the one the movement names.
        QTest::newRow("by id and text")
            << QStringList{"s-3", "A-2"} << 2.0 << "" << QStringList{"s-3", "s-2"};
        QTest::newRow("three for two") << QStringList{"s-1", "s-2", "s-3"} << 2.0
                                       << "Escanea 2 series para el traslado." << QStringList{};
        QTest::newRow("sold") << QStringList{"s-0"} << 1.0 << "Serie no disponible para traslado."
                              << QStringList{};
        // s-9 is unsold but already at the branch, so it cannot leave the main warehouse.
        QTest::newRow("elsewhere") << QStringList{"s-9"} << 1.0 << "Serie no disponible para traslado."
                                   << QStringList{};
        // The id and the text name the same serial. Two codes for two units match in number, so
        // the refusal has to come from noticing that one unit was given twice.
        QTest::newRow("twice the same")
            << QStringList{"s-1", "A-1"} << 2.0 << "Serie no disponible para traslado." << QStringList{};
        // The amount is above zero, yet it is less than one whole unit, and serials move as whole
        // units.
        QTest::newRow("under one unit")
            << QStringList{} << 0.4 << "Indica una cantidad a trasladar." << QStringList{};
    }

    void serialsMoveWithTheTransfer() {
        QFETCH(QStringList, codes);
        QFETCH(double, qty);
        QFETCH(QString, error);
        QFETCH(QStringList, moved);
        Places places(transferProduct(StockMode::serial));
        // Three units for the three unsold serials at the main warehouse. The branch has s-9 but
        // no balance, so its balance afterwards equals the number of serials moved.
        places.put(locationBalance("wh_main", "loc_main", 3));
        places.put(serial("s-0", "A-0", "wh_main", true));
        places.put(serial("s-1", "A-1"));
        places.put(serial("s-2", "A-2"));
        places.put(serial("s-3", "A-3"));
        places.put(serial("s-9", "B-9", "wh_2"));
        TestStore& store = places.start(UserRole::wms);

        QCOMPARE(refusal([&] {
                     store.transferStock("wh_main", *store.itemById(stockItemId), {}, codes, "wh_2", qty);
                 }),
                 error);
        for (const QString id : {"s-1", "s-2", "s-3"}) {
            const StockSerial stored = places.storedSerial(id);
            QCOMPARE(stored.warehouseId, moved.contains(id) ? "wh_2" : "wh_main");
            // A moved serial gets the branch's default location. One that stays keeps the empty
            // location it was created with, which also holds for every serial in a refused row.
            QCOMPARE(stored.locationId, moved.contains(id) ? std::optional<QString>("loc_2") : std::nullopt);
        }
        QCOMPARE(places.stored(branchKey), double(moved.size()));
        // The movement names just the first of the serials moved. Refused rows have neither a
        // movement nor a first entry to compare, hence the condition.
        if (!moved.isEmpty())
            QCOMPARE(places.movements()[0].serialId, moved[0]);
    }

    // --- Adjustments.

    void theReasonGivesTheMovementType_data() {
        QTest::addColumn<InventoryAdjustReason>("reason");
        QTest::addColumn<StockMovementType>("type");
        // Shrinkage, damage and expiry are all losses and share the waste type, so only the reason
        // tells them apart afterwards.
        QTest::newRow("shrinkage") << InventoryAdjustReason::shrinkage << StockMovementType::waste;
        QTest::newRow("damage") << InventoryAdjustReason::damage << StockMovementType::waste;
        QTest::newRow("expiry") << InventoryAdjustReason::expiry << StockMovementType::waste;
        QTest::newRow("opening") << InventoryAdjustReason::opening << StockMovementType::opening;
        QTest::newRow("correction") << InventoryAdjustReason::authorizedCorrection
                                    << StockMovementType::adjustment;
        // The reason is called a return into stock, but the quantity in this test is negative, so
        // the movement becomes returnOut.
        QTest::newRow("return") << InventoryAdjustReason::returnIn << StockMovementType::returnOut;
        // Used as the reason of an adjustment, transfer gives a plain adjustment and not
        // transferOut, as there is no second warehouse involved.
        QTest::newRow("transfer") << InventoryAdjustReason::transfer << StockMovementType::adjustment;
    }

    void theReasonGivesTheMovementType() {
        QFETCH(InventoryAdjustReason, reason);
        QFETCH(StockMovementType, type);
        Places places;
        places.put(locationBalance("wh_main", "loc_main", 10));
        // The administrator is needed because the opening and correction rows are refused to a
        // warehouse user.
        TestStore& store = places.start(UserRole::admin);

        // Each reason is tried with the same outflow of 2.5, which takes the balance from 10 to
        // 7.5.
        const StockMovement movement =
            store.adjustInventory(*store.itemById(stockItemId),
                                  {.warehouseId = "wh_main", .qty = -2.5, .reason = reason, .notes = "x"});

        QCOMPARE(movement.type, type);
        QCOMPARE(movement.reason, reason);
        QCOMPARE(movement.qty, -2.5);
        QCOMPARE(movement.locationId, "loc_main");
        QCOMPARE(movement.notes, "x");
        QCOMPARE(places.stored(mainStockKey), 7.5);
        // The returned movement must equal the stored one in all its fields, so callers can use it
        // without reading it back.
        QCOMPARE(*places.fixture.get("stock_movements", movement.id), movement.toMap());
        QCOMPARE(places.fixture.outboxOfType("stock_balance.saved").size(), std::size_t(1));
        // Unlike a transfer, an adjustment of a normal article queues only its balance event and
        // no inventory.saved snapshot.
        QVERIFY(places.fixture.outboxOfType("inventory.saved").empty());
    }

    void anAdjustmentIsRefusedBeforeItWrites_data() {
        QTest::addColumn<StockMode>("mode");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("error");
        QTest::newRow("zero") << StockMode::normal << 0.0 << "wh_main" << false << ""
                              << "Indica una cantidad distinta de cero.";
        // A note made of blanks counts as no note.
        QTest::newRow("negative without note")
            << StockMode::normal << -1.0 << "wh_main" << true << " "
            << "Autorizar negativo requiere una nota administrativa visible.";
        QTest::newRow("lot without lot") << StockMode::lot << -1.0 << "wh_main" << false << ""
                                         << "Selecciona el lote que vas a dar de baja.";
        QTest::newRow("serial without code") << StockMode::serial << -1.0 << "wh_main" << false << ""
                                             << "Escanea la serie a dar de baja.";
        QTest::newRow("unknown warehouse") << StockMode::normal << 1.0 << "wh_x" << false << ""
                                           << "Bodega no válida.";
        // A hundredth of a unit too much is refused here, while a transfer lets 0.0005 pass.
        QTest::newRow("more than there is")
            << StockMode::normal << -10.01 << "wh_main" << false << "" << notEnoughStock;
        // The only row that succeeds: 10 - 12 leaves -2, allowed by the flag together with a real
        // note.
        QTest::newRow("authorised negative") << StockMode::normal << -12.0 << "wh_main" << true << "Robo"
                                             << "";
    }

    void anAdjustmentIsRefusedBeforeItWrites() {
        QFETCH(StockMode, mode);
        QFETCH(double, qty);
        QFETCH(QString, warehouse);
        QFETCH(bool, negative);
        QFETCH(QString, notes);
        QFETCH(QString, error);
        Places places(transferProduct(mode));
        // Neither lots nor serials are put, since the rows for those modes must be refused for not
        // naming one before the store has to look it up.
        places.put(locationBalance("wh_main", "loc_main", 10));
        TestStore& store = places.start(UserRole::admin);

        QCOMPARE(refusal([&] {
                     store.adjustInventory(
                         *store.itemById(stockItemId),
                         {.warehouseId = warehouse, .qty = qty, .notes = notes, .allowNegative = negative});
                 }),
                 error);
        // Refused rows must leave the balance at 10, and accepted ones shift it by the signed
        // quantity.
        QCOMPARE(places.stored(mainStockKey), error.isEmpty() ? 10 + qty : 10.0);
        QCOMPARE(places.movements().size(), std::size_t(error.isEmpty() ? 1 : 0));
        if (error.isEmpty()) {
            // A balance that was allowed below zero carries a mark of its own, so it can be told
            // apart from an ordinary one.
            QVERIFY(
                StockBalance::fromMap(*places.fixture.get("stock_balances", mainStockKey)).negativeException);
        }
    }

    void aLotAdjustmentChangesItsLot_data() {
        QTest::addColumn<bool>("perishable");
        QTest::addColumn<QString>("lotId");
        QTest::addColumn<QString>("newCode");
        QTest::addColumn<double>("qty");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("error");
        // Compared only for accepted rows, because the body returns early on a refusal.
        QTest::addColumn<double>("lotQty");
        // An unknown lot id with a positive quantity and a code creates a lot. The blanks around
        // the code are dropped, so " A1 " is stored as "A1".
        QTest::newRow("a new lot") << false << "l-none"
                                   << " A1 " << 10.0 << false << "" << 10.0;
        QTest::newRow("no code") << false << "l-none"
                                 << " " << 10.0 << false << "Captura el código del nuevo lote." << 0.0;
        QTest::newRow("perishable without expiry")
            << true << ""
            << "A1" << 10.0 << false << "Captura la caducidad del nuevo lote." << 0.0;
        // The id that led to a new lot above is refused when stock is taken out, as there is
        // nothing to take it from.
        QTest::newRow("unknown lot, taking out") << false << "l-none"
                                                 << "" << -1.0 << false << "Lote no válido." << 0.0;
        // l-other exists but belongs to article i-2, and gets the same answer as a lot that does
        // not exist.
        QTest::newRow("another article's lot") << false << "l-other"
                                               << "" << -1.0 << false << "Lote no válido." << 0.0;
        QTest::newRow("lot elsewhere")
            << false << "l-far"
            << "" << -1.0 << false << "El lote no pertenece a esta bodega/ubicación." << 0.0;
        QTest::newRow("lot too small")
            << false << "l-1"
            << "" << -3.0 << false << "El lote no tiene suficiente cantidad." << 2.0;
        // The flag applies to the lot as well as to the balance: both go from 2 to -1. The body
        // supplies the note this needs.
        QTest::newRow("authorised below zero") << false << "l-1"
                                               << "" << -3.0 << true << "" << -1.0;
        // Adding to an existing lot needs no code: 2 + 1.5 = 3.5.
        QTest::newRow("adding to a lot") << false << "l-1"
                                         << "" << 1.5 << false << "" << 3.5;
    }

    void aLotAdjustmentChangesItsLot() {
        QFETCH(bool, perishable);
        QFETCH(QString, lotId);
        QFETCH(QString, newCode);
        QFETCH(double, qty);
        QFETCH(bool, negative);
        QFETCH(QString, error);
        QFETCH(double, lotQty);
        Places places(transferProduct(StockMode::lot, perishable));
        places.put(locationBalance("wh_main", "loc_main", 2));
        places.put(lot("l-1", "L1", 2, std::nullopt));
        places.put(lot("l-far", "LF", 2, std::nullopt, "wh_2"));
        StockLot other = lot("l-other", "LO", 2, std::nullopt);
        // lot() assigns the test's own article, so the other owner has to be set afterwards.
        other.itemId = "i-2";
        places.put(other);
        TestStore& store = places.start(UserRole::admin);

        // Stays empty when the adjustment is refused, so it may be dereferenced only below the
        // early return.
        std::optional<StockMovement> movement;
        QCOMPARE(refusal([&] {
                     movement = store.adjustInventory(
                         *store.itemById(stockItemId),
                         {.warehouseId = "wh_main",
                          .qty = qty,
                          .notes = "Conteo de lote",
                          .lotId = lotId.isEmpty() ? std::nullopt : std::optional(lotId),
                          .newLotCode = newCode,
                          .allowNegative = negative});
                 }),
                 error);
        if (!error.isEmpty()) {
            QCOMPARE(places.storedLot("l-1").qty, 2.0);
            // Three lots were put; a fourth would mean that a refused entry had still created one.
            QCOMPARE(store.lists().stockLots.size(), std::size_t(3));
            QVERIFY(places.movements().empty());
            return;
        }
        // The movement leads to the lot, since a newly created one has an id the test cannot know.
        // For an existing lot this also checks that the movement names the right one.
        const StockLot changed = places.storedLot(movement->lotId.value());
        QCOMPARE(changed.qty, lotQty);
        QCOMPARE(movement->lotCode, changed.code);
        QCOMPARE(changed.warehouseId, "wh_main");
        QCOMPARE(changed.locationId, "loc_main");
        QCOMPARE(places.stored(mainStockKey), 2 + qty);
        if (lotId == "l-none")
            QCOMPARE(changed.code, "A1");
    }

    void aSerialWriteOffMarksTheSerialSold() {
        Places places(transferProduct(StockMode::serial));
        // The sold s-0 does not matter to these figures: the balance goes from 2 to 1 with the
        // write-off and back to 2 with the entry.
        places.put(locationBalance("wh_main", "loc_main", 2));
        places.put(serial("s-0", "A-0", "wh_main", true));
        places.put(serial("s-1", "A-1"));
        TestStore& store = places.start(UserRole::wms);
        const auto writeOff = [&](const QString& code) {
            return store.adjustInventory(*store.itemById(stockItemId),
                                         {.warehouseId = "wh_main", .qty = -1, .serialCode = code});
        };

        // A serial already sold and one that does not exist are answered alike, so the message
        // does not tell which case it was.
        QCOMPARE(refusal([&] { writeOff("A-0"); }), "Serie no disponible.");
        QCOMPARE(refusal([&] { writeOff("nope"); }), "Serie no disponible.");
        const StockMovement movement = writeOff("A-1");

        QVERIFY(places.storedSerial("s-1").sold);
        // A write-off uses the same sold mark as a sale but leaves saleId empty, which is what
        // tells the two apart.
        QCOMPARE(places.storedSerial("s-1").saleId, std::nullopt);
        QCOMPARE(movement.serialId, "s-1");
        QCOMPARE(movement.serial, "A-1");
        QCOMPARE(places.stored(mainStockKey), 1.0);
        // An entry brings its own serial, where the stock goes.
        const StockMovement entry = store.adjustInventory(
            *store.itemById(stockItemId), {.warehouseId = "wh_main", .qty = 1, .newSerials = {"A-9"}});
        // The entry must add a new record and not bring the written-off serial back into stock.
        QVERIFY(places.storedSerial("s-1").sold);
        const StockSerial made = places.storedSerial(entry.serialId.value());
        QCOMPARE(made.serial, "A-9");
        QVERIFY(!made.sold);
        QCOMPARE(made.warehouseId, "wh_main");
        QCOMPARE(made.locationId, "loc_main");
        QCOMPARE(places.stored(mainStockKey), 2.0);
    }

    // --- Physical counts.

    void aCountSetsTheCountedQuantity_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<double>("system");
        QTest::addColumn<double>("counted");
        QTest::addColumn<QString>("error");
        // Counting 6 against 10 is a difference of 4, two fifths of the recorded stock, and the
        // warehouse user may not apply it alone.
        QTest::newRow("large, warehouse user")
            << UserRole::wms << 10.0 << 6.0 << "Diferencia grande: pide autorización al administrador.";
        QTest::newRow("large, administrator") << UserRole::admin << 10.0 << 6.0 << "";
        // A difference of 2 out of 10 is exactly a fifth and still needs no administrator.
        QTest::newRow("within a fifth") << UserRole::wms << 10.0 << 8.0 << "";
        // With nothing recorded there is no quantity to measure a fifth against, and the warehouse
        // user may enter the count.
        QTest::newRow("from nothing") << UserRole::wms << 0.0 << 5.0 << "";
        // A difference of 0.004 counts as agreement. It is refused with a message, so no movement
        // is written for a count that changes nothing.
        QTest::newRow("as it is") << UserRole::admin << 10.0 << 10.004
                                  << "El conteo coincide con la existencia de esta ubicación.";
        QTest::newRow("below zero") << UserRole::admin << 10.0 << -1.0 << notEnoughStock;
    }

    void aCountSetsTheCountedQuantity() {
        QFETCH(UserRole, role);
        QFETCH(double, system);
        QFETCH(double, counted);
        QFETCH(QString, error);
        Places places;
        places.put(locationBalance("wh_main", "loc_main", system));
        TestStore& store = places.start(role);

        std::optional<StockMovement> movement;
        QCOMPARE(refusal([&] {
                     movement = store.applyPhysicalCount(*store.itemById(stockItemId), "wh_main", counted);
                 }),
                 error);
        // An accepted count replaces the recorded quantity, whereas an adjustment adds to it.
        QCOMPARE(places.stored(mainStockKey), error.isEmpty() ? counted : system);
        if (!error.isEmpty()) {
            QVERIFY(places.movements().empty());
            return;
        }
        QCOMPARE(movement->type, StockMovementType::countAdjust);
        // The movement holds the signed difference and not the count: 6 against 10 gives -4, 5
        // against 0 gives 5.
        QCOMPARE(movement->qty, counted - system);
        QCOMPARE(movement->reason, InventoryAdjustReason::authorizedCorrection);
        // No note was passed, so this is the default text; the next test passes its own and gets
        // that one back.
        QCOMPARE(movement->notes, "Conteo físico");
        QCOMPARE(movement->locationName, "General");
        QCOMPARE(movement->lotId, std::nullopt);
        QCOMPARE(store.stockMovements({}).size(), std::size_t(1));
    }

    void aCountMayNameALocationOfItsWarehouse() {
        Places places;
        TestStore& store = places.start(UserRole::admin);
        const CatalogItem item = *store.itemById(stockItemId);

        const StockMovement movement =
            store.applyPhysicalCount(item, "wh_main", 3, QString("loc_back"), "Rack 2");

        // No balance was put, so the count starts from nothing and creates the record at the named
        // location instead of at the default loc_main.
        QCOMPARE(places.stored("i-1|wh_main|loc_back"), 3.0);
        QCOMPARE(movement.locationId, "loc_back");
        QCOMPARE(movement.notes, "Rack 2");
        // loc_2 exists but belongs to wh_2. A location is valid only together with its own
        // warehouse.
        QCOMPARE(refusal([&] { store.applyPhysicalCount(item, "wh_main", 3, QString("loc_2")); }),
                 "Ubicación no válida.");
        QCOMPARE(refusal([&] { store.applyPhysicalCount(item, "wh_x", 3); }), "Bodega no válida.");
    }

    void lotAndSerialArticlesAreNotCountedHere_data() {
        QTest::addColumn<StockMode>("mode");
        QTest::newRow("lot") << StockMode::lot;
        QTest::newRow("serial") << StockMode::serial;
    }

    void lotAndSerialArticlesAreNotCountedHere() {
        QFETCH(StockMode, mode);
        Places places(transferProduct(mode));
        // Signed in as administrator, so the refusal comes from the stock mode and not from the
        // role. A plain count names no lot or serial, so it could change the balance without
        // changing what stands behind it.
        TestStore& store = places.start(UserRole::admin);
        QCOMPARE(
            refusal([&] { store.applyPhysicalCount(*store.itemById(stockItemId), "wh_main", 3); }),
            "El conteo físico simple no aplica a productos por lote o serie. Usa ajustes por lote/serie o "
            "un conteo especializado para no desalinearlo.");
    }
};

VELTO_TEST(TransfersCountsTest)
#include "tst_transfers_counts.moc"
