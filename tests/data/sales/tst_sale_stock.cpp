/*
 * Checks how a sale line takes stock out of the shop and how a void or a return puts it back. Each
 * test stops the clock, writes the same small shop into the database, starts the store on it and
 * runs the stock effects inside one transaction. What consumeStock() reports as taken, the pieces
 * and the serials, is what a test hands back in a SaleLine to restoreStock(), so the record of the
 * sale and not the present catalogue decides what returns. Results are read from the database, and
 * after the reload that follows every transaction also from the store's memory. For refusals, the
 * store revisions and a picture of that memory must be the same before and after.
 */
#include "core/clock.h"
#include "core/rounding.h"
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"

#include <QtTest>
#include <functional>
#include <stdexcept>

using namespace velto;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

// Each test puts this clock in place before it writes the shop, and the lots' expiries are counted
// from it, so an expired lot stays expired whenever the tests run.
const DateTime fixedNow = DateTime::local(2026, 3, 10, 12, 0);
const QString mainWh = QStringLiteral("wh_main");
const QString mainLoc = QStringLiteral("loc_main");
const QString north = QStringLiteral("wh_north");
const QString northLoc = QStringLiteral("loc_north");
// The sale under which the tests take and restore stock. A serial sold in advance belongs to s-0
// instead, which keeps the two apart in the results.
const QString saleId = QStringLiteral("s-1");

// Writes the records of a small shop straight into its database.
struct ShopWriter {
    // Held by reference, so a writer must not outlive its fixture. Its methods write only to the
    // database: a store that is already running sees the change after reload().
    const StoreFixture& fixture;

    // Gives the warehouse a single location and makes it that warehouse's default.
    void place(const QString& warehouseId, const QString& name, bool isDefault,
               const QString& locationId) const {
        fixture.put("warehouses", warehouseId,
                    Warehouse{.id = warehouseId, .name = name, .isDefault = isDefault}.toMap());
        WarehouseLocation location;
        location.id = locationId;
        location.warehouseId = warehouseId;
        location.name = name + " general";
        location.isDefault = true;
        fixture.put("warehouse_locations", location.id, location.toMap());
    }

    void item(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }

    // The price of 10 and the code made from the id play no part in the stock tests; kind, stock
    // mode and fulfilment decide those.
    CatalogItem article(const QString& id, const QString& name, ItemKind kind = ItemKind::product) const {
        return CatalogItem(id, id.toUpper(), name, kind, 10, BusinessKind::retail);
    }

    void product(const QString& id, const QString& name, StockMode mode, bool perishable = false) const {
        CatalogItem product = article(id, name);
        product.stockMode = mode;
        product.perishable = perishable;
        item(product);
    }

    // Writes under the item's id, so calling it again for a known bundle replaces its parts. The
    // test on changed bundles depends on that.
    void bundle(const QString& id, const QString& name, const std::vector<BundlePart>& parts) const {
        CatalogItem bundle = article(id, name, ItemKind::bundle);
        bundle.bundleParts = parts;
        item(bundle);
    }

    void madeToOrder(const QString& id, const QString& name) const {
        CatalogItem dish = article(id, name);
        dish.sellFulfillment = SellFulfillmentMode::makeToOrder;
        item(dish);
    }

    // The id is built from article and version. Version 2 therefore stands next to version 1, and
    // writing version 1 again replaces it, which is how a test switches a recipe off.
    void recipe(const QString& itemId, double yield, const std::vector<RecipeLine>& lines, qint64 version = 1,
                bool active = true) const {
        const Recipe recipe{.id = QStringLiteral("rec-%1-v%2").arg(itemId).arg(version),
                            .finishedItemId = itemId,
                            .version = version,
                            .active = active,
                            .expectedYield = yield,
                            .lines = lines};
        fixture.put("recipes", recipe.id, recipe.toMap());
    }

    // The key is made of article, warehouse and location, so there is one balance for each such
    // place, and a second write replaces the quantity and does not add to it.
    void balance(const QString& itemId, double qty, const QString& warehouseId = mainWh,
                 const QString& locationId = mainLoc) const {
        const QString key = StockBalance::keyFor(itemId, warehouseId, locationId);
        fixture.put(
            "stock_balances", key,
            StockBalance{
                .id = key, .itemId = itemId, .warehouseId = warehouseId, .locationId = locationId, .qty = qty}
                .toMap());
    }

    // The id is "lot-" and the code, which allocation() relies on to get the code back. A lot does
    // not touch the balance: the shop has to write both, and normally with the same total. An
    // empty warehouse and location make a lot without a place.
    void lot(const QString& code, const QString& itemId, double qty, const std::optional<DateTime>& expiresAt,
             const std::optional<QString>& warehouseId = mainWh,
             const std::optional<QString>& locationId = mainLoc) const {
        const StockLot lot{.id = "lot-" + code,
                           .itemId = itemId,
                           .code = code,
                           .qty = qty,
                           .expiresAt = expiresAt,
                           .warehouseId = warehouseId,
                           .locationId = locationId};
        fixture.put("stock_lots", lot.id, lot.toMap());
    }

    // A serial written as sold is tied to the earlier sale s-0, since a sold serial names its
    // sale.
    void serial(const QString& serial, const QString& itemId, bool sold,
                const std::optional<QString>& warehouseId = mainWh,
                const std::optional<QString>& locationId = mainLoc) const {
        const StockSerial record{.id = "ser-" + serial,
                                 .itemId = itemId,
                                 .serial = serial,
                                 .sold = sold,
                                 .saleId = sold ? std::optional<QString>("s-0") : std::nullopt,
                                 .warehouseId = warehouseId,
                                 .locationId = locationId};
        fixture.put("stock_serials", record.id, record.toMap());
    }
};

// The point of sale is wh_main at loc_main; wh_north holds stock too. Lot codes sort the other way
// from some expiries, so the order drawn is the expiry's, not the list's.
void writeShop(const StoreFixture& fixture) {
    const ShopWriter shop{fixture};
    shop.place(mainWh, "Bodega principal", true, mainLoc);
    shop.place(north, "Bodega norte", false, northLoc);

    // Three articles that take no stock, each for another reason: its kind, its fulfilment and its
    // stock mode.
    shop.item(shop.article("svc", "Corte", ItemKind::service));
    CatalogItem wrapping = shop.article("nostock", "Envoltura");
    wrapping.sellFulfillment = SellFulfillmentMode::serviceNoStock;
    shop.item(wrapping);
    shop.product("untracked", "Bolsa", StockMode::none);

    shop.product("clavo", "Clavo", StockMode::normal);
    shop.balance("clavo", 10);

    // S1 lies at the till, S2 is sold, S3 has no place and counts as lying at the till, and S4 is
    // in the north. A sale here can therefore find two free serials, although the balance says 3.
    shop.product("tele", "Tele", StockMode::serial);
    shop.balance("tele", 3);
    shop.serial("S1", "tele", false);
    shop.serial("S2", "tele", true);
    shop.serial("S3", "tele", false, std::nullopt, std::nullopt);
    shop.serial("S4", "tele", false, north, northLoc);

    // The till's 12 are lots A, B and C together. D expires first of all but lies in the north
    // with a balance of its own, so a draw that ignored the place would start with it.
    shop.product("queso", "Queso", StockMode::lot);
    shop.balance("queso", 12);
    shop.balance("queso", 5, north, northLoc);
    shop.lot("B", "queso", 4, fixedNow.addDays(20));
    shop.lot("A", "queso", 3, fixedNow.addDays(10));
    shop.lot("C", "queso", 5, std::nullopt, std::nullopt, std::nullopt);
    shop.lot("D", "queso", 5, fixedNow.addDays(5), north, northLoc);

    // Perishable, so the expired L1 and the undated L3 cannot be sold. Of a balance of 11, only
    // the 2 of L2 can.
    shop.product("leche", "Leche", StockMode::lot, true);
    shop.balance("leche", 11);
    shop.lot("L1", "leche", 4, fixedNow.addDays(-1));
    shop.lot("L2", "leche", 2, fixedNow.addDays(10));
    shop.lot("L3", "leche", 5, std::nullopt);

    // The lot holds slightly less than 5 while the balance is higher, so the lot alone decides
    // whether 5 are covered.
    shop.product("arroz", "Arroz", StockMode::lot);
    shop.balance("arroz", 6);
    shop.lot("R", "arroz", 4.996, std::nullopt);

    // Kept in grams while the recipes ask for kilograms, grams and boxes, so each use goes through
    // the unit conversion.
    CatalogItem flour = shop.article("harina", "Harina");
    flour.inventoryUnit = "g";
    shop.item(flour);
    shop.balance("harina", 2000);
    // H2 is written first but expires later, so the eggs are drawn from H1.
    shop.product("huevo", "Huevo", StockMode::lot);
    shop.balance("huevo", 14);
    shop.lot("H2", "huevo", 10, fixedNow.addDays(15));
    shop.lot("H1", "huevo", 4, fixedNow.addDays(5));

    shop.madeToOrder("pastel", "Pastel");
    // One batch makes 2. Two of its lines take nothing: "gone" has no article behind it, and
    // "untracked" is not under stock control.
    shop.recipe("pastel", 2,
                {{.itemId = "harina", .name = "Harina", .qty = 1, .unit = "kg"},
                 {.itemId = "huevo", .name = "Huevo", .qty = 2, .unit = "pza"},
                 {.itemId = "gone", .name = "Vainilla", .qty = 1, .unit = "pza"},
                 {.itemId = "untracked", .name = "Bolsa", .qty = 1, .unit = "pza"}});
    // Three dishes that cannot be prepared: flan has no recipe, gelatina has one that yields 0,
    // and tamal asks for a box of flour, a unit with no factor to grams.
    shop.madeToOrder("flan", "Flan");
    shop.madeToOrder("gelatina", "Gelatina");
    shop.recipe("gelatina", 0, {{.itemId = "harina", .name = "Harina", .qty = 1, .unit = "g"}});
    shop.madeToOrder("tamal", "Tamal");
    shop.recipe("tamal", 1, {{.itemId = "harina", .name = "Harina", .qty = 1, .unit = "caja"}});

    // "gone" has no catalogue record, and the kit is still sold without it.
    shop.bundle("kit", "Kit", {{"clavo", 2}, {"queso", 1}, {"gone", 1}});
    // The parts may be bundles themselves; a combo reaches the kit's parts through it.
    shop.bundle("combo", "Combo", {{"leche", 1}, {"kit", 1}});
    // The same article in two parts, so one sale draws from its lots twice and must record both
    // draws.
    shop.bundle("doble", "Doble", {{"queso", 1}, {"queso", 1}});
    // Contains itself after a part that can be taken, so the refusal comes when a nail has already
    // been drawn.
    shop.bundle("loop", "Loop", {{"clavo", 1}, {"loop", 1}});
}

// `alter` changes the shop before the store starts.
TestStore& startShop(StoreFixture& fixture, const std::function<void(const ShopWriter&)>& alter = {}) {
    writeShop(fixture);
    // An empty function means the plain shop. The changes are made before start(), so the store
    // loads them without a reload.
    if (alter)
        alter(ShopWriter{fixture});
    TestStore& store = fixture.start();
    // Signs in a cashier, whose id and name the tests then expect on the stock movements.
    store.signIn(UserRole::cashier);
    return store;
}

using Effect = std::function<void(TestStore&, quarnel::Transaction&)>;

// Runs the effect in one transaction and reloads after it, also after a refusal, as the sale, the
// void and the return do.
void inTransaction(StoreFixture& fixture, const Effect& effect) {
    try {
        // An exception from the effect leaves through transaction(), and nothing written inside it
        // remains. The refusal tests check that through the revisions.
        fixture.data.db->transaction([&](quarnel::Transaction& txn) { effect(*fixture.store, txn); });
    } catch (...) {
        // The effect may have changed the store's memory before it failed, and undoing the
        // transaction does not undo that. Reloading brings the memory back to the database; the
        // exception then goes on, so the test can read its message.
        fixture.store->reload();
        throw;
    }
    fixture.store->reload();
}

// The article must be in the running store, since the lookup is dereferenced unchecked. A line for
// a deleted article is built by hand instead.
CartLine lineOf(const TestStore& store, const QString& itemId, double qty,
                const std::optional<QString>& lotId = std::nullopt, const QStringList& serialIds = {}) {
    return CartLine(*store.itemById(itemId), qty, lotId, serialIds);
}

// Returns what the store reports as taken. If the store refuses, the exception passes through and
// there is no result.
SaleConsumption consume(StoreFixture& fixture, const CartLine& line) {
    SaleConsumption taken;
    inTransaction(fixture, [&](TestStore& store, quarnel::Transaction& txn) {
        taken = store.consumeStock(line, saleId, txn);
    });
    return taken;
}

// The line as a sale would have recorded it, which is the input of a void or a return. Mind the
// order: allocations and serials come before the lot, while lineOf() takes the lot before the
// serials.
SaleLine saleLine(const QString& itemId, double qty, const std::vector<LotAllocation>& allocations = {},
                  const QStringList& serialIds = {}, const std::optional<QString>& lotId = std::nullopt) {
    SaleLine line;
    line.itemId = itemId;
    line.qty = qty;
    line.lotId = lotId;
    line.serialIds = serialIds;
    line.lotAllocations = allocations;
    return line;
}

// A void unless the caller says otherwise; the type ends up in the movement that is written.
void restore(StoreFixture& fixture, const SaleLine& line,
             StockMovementType type = StockMovementType::saleVoid) {
    inTransaction(fixture, [&](TestStore& store, quarnel::Transaction& txn) {
        store.restoreStock(line, txn, type, saleId);
    });
}

// Cuts the four characters of "lot-" to get the code, so "lot-H1" gives "H1", and an empty id, a
// piece without lot, gives an empty code. The article is named only for pieces of a bundle or a
// recipe; otherwise it is the line's own.
LotAllocation allocation(const QString& lotId, double qty, const QString& warehouseId = mainWh,
                         const QString& locationId = mainLoc,
                         const std::optional<QString>& itemId = std::nullopt) {
    return {.lotId = lotId,
            .lotCode = lotId.mid(4),
            .qty = qty,
            .warehouseId = warehouseId,
            .locationId = locationId,
            .itemId = itemId};
}

// "lot-A 3 @wh_main/loc_main", with " for huevo" when the allocation names an article; "- 1500 ..."
// for a piece without lot.
QStringList describedAllocations(const std::vector<LotAllocation>& allocations) {
    QStringList texts;
    for (const LotAllocation& a : allocations)
        texts.append(QStringLiteral("%1 %2 @%3/%4%5")
                         .arg(a.lotId.isEmpty() ? QStringLiteral("-") : a.lotId)
                         .arg(a.qty)
                         .arg(a.warehouseId.value_or("-"), a.locationId.value_or("-"),
                              a.itemId ? " for " + *a.itemId : QString()));
    return texts;
}

// A missing record reads as 0. Where the difference between no balance and a balance of 0 matters,
// a test has to ask the fixture itself.
double storedBalance(const StoreFixture& fixture, const QString& itemId, const QString& warehouseId = mainWh,
                     const QString& locationId = mainLoc) {
    const auto map = fixture.get("stock_balances", StockBalance::keyFor(itemId, warehouseId, locationId));
    return map ? StockBalance::fromMap(*map).qty : 0.0;
}

// The record must exist, since it is dereferenced unchecked; a lot that was emptied by a sale is
// still there with 0.
double storedLot(const StoreFixture& fixture, const QString& lotId) {
    return StockLot::fromMap(*fixture.get("stock_lots", lotId)).qty;
}

StockSerial storedSerial(const StoreFixture& fixture, const QString& serialId) {
    return StockSerial::fromMap(*fixture.get("stock_serials", serialId));
}

// Goes through the four serials of the shop in id order and gives texts such as "ser-S2 s-0".
// Serials a test adds itself, such as S5, are not in it.
QStringList soldSerials(const StoreFixture& fixture) {
    QStringList sold;
    for (const QString id : {"ser-S1", "ser-S2", "ser-S3", "ser-S4"}) {
        const StockSerial serial = storedSerial(fixture, id);
        if (serial.sold)
            sold.append(id + " " + serial.saleId.value_or("-"));
    }
    return sold;
}

// In key order, which is the order they were written in within one article and sale.
std::vector<StockMovement> storedMovements(const StoreFixture& fixture, const QString& itemId = {}) {
    // An empty article id returns the movements of every article.
    std::vector<StockMovement> movements;
    for (const auto& record : fixture.storeRef("stock_movements").find(*fixture.data.db)) {
        StockMovement movement = StockMovement::fromMap(record.value());
        if (itemId.isEmpty() || movement.itemId == itemId)
            movements.push_back(movement);
    }
    return movements;
}

// The revision of each store that a stock effect writes to. Equal lists before and after mean that
// none of the five was changed.
QList<qint64> stockRevisions(const StoreFixture& fixture) {
    QList<qint64> revisions;
    for (const char* name : {"items", "stock_balances", "stock_lots", "stock_serials", "stock_movements"})
        revisions.append(fixture.data.db->storeRevision(name));
    return revisions;
}

// Everything the store holds in memory about stock.
quarnel::List stockPicture(const TestStore& store) {
    // Records of four kinds are put one after the other as maps, so two pictures are equal only if
    // contents and order both are.
    quarnel::List picture;
    const StoreLists& lists = store.lists();
    for (const CatalogItem& item : lists.items)
        picture.append(item.toMap());
    for (const StockBalance& balance : lists.stockBalances)
        picture.append(balance.toMap());
    for (const StockLot& lot : lists.stockLots)
        picture.append(lot.toMap());
    for (const StockSerial& serial : lists.stockSerials)
        picture.append(serial.toMap());
    return picture;
}

const QString notEnough = QStringLiteral("No hay suficiente existencia en esa bodega/ubicación.");
const QString noLotForQueso = QStringLiteral("Sin lote suficiente de Queso en la bodega/ubicación de caja.");

} // namespace

// Lets an effect travel in a column of test data. The declaration has to stand outside any
// namespace, and before the first use of the column.
Q_DECLARE_METATYPE(Effect)

class SaleStockTest : public QObject {
    Q_OBJECT

private slots:
    // --- Taking stock out.

    void linesWithoutStockOfTheirOwnTakeNothing_data() {
        QTest::addColumn<QString>("itemId");
        QTest::newRow("service") << "svc";
        QTest::newRow("sold as a service") << "nostock";
        QTest::newRow("without stock control") << "untracked";
        QTest::newRow("deleted from the catalogue") << "deleted";
    }

    void linesWithoutStockOfTheirOwnTakeNothing() {
        QFETCH(QString, itemId);
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture);
        const QList<qint64> before = stockRevisions(fixture);
        // Never stored, so the line carries an article that the store cannot find any more.
        const CatalogItem deleted("deleted", "DEL", "Borrado", ItemKind::product, 1, BusinessKind::retail);
        const CatalogItem& item = itemId == "deleted" ? deleted : *store.itemById(itemId);

        const SaleConsumption taken = consume(fixture, CartLine(item, 2));
        // Nothing was drawn, so the line has nothing to record and a later void has nothing to put
        // back.
        QVERIFY(taken.pieces.empty());
        QVERIFY(taken.serialIds.isEmpty());
        QCOMPARE(stockRevisions(fixture), before);
    }

    void aNormalLineTakesItsBalanceAtThePointOfSale() {
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture);

        // A normal article records no pieces: its balance at the till is enough to put it back. As
        // a part of a bundle it does record one, as the bundle tests show.
        QVERIFY(consume(fixture, lineOf(store, "clavo", 4)).pieces.empty());
        QCOMPARE(storedBalance(fixture, "clavo"), 6.0);
        // The article's own stock figure follows the balance: 10 - 4.
        QCOMPARE(store.itemById("clavo")->stock, 6.0);
        QCOMPARE(storedMovements(fixture).size(), std::size_t(1));

        // 6 are left, so 6.01 is refused. The quantity is not rounded down to fit.
        QCOMPARE(refusal([&] { consume(fixture, lineOf(store, "clavo", 6.01)); }), notEnough);
        QCOMPARE(storedBalance(fixture, "clavo"), 6.0);
    }

    // The serial of the movement is the first one that was marked. The expected lists are in id
    // order, and S2 is in each of them because it was sold before.
    void aSerialLineMarksItsSerialsSold_data() {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("sold");
        QTest::addColumn<QString>("movementSerial");
        const QString already = QStringLiteral("ser-S2 s-0");
        QTest::newRow("listed") << QStringList{"ser-S1"} << 1.0 << "" << QStringList{"ser-S1 s-1", already}
                                << "S1";
        // S1 and S3 are taken, the latter because a serial without place counts as lying at the
        // till. S4 in the north is passed over.
        QTest::newRow("automatic, at the point of sale in serial order")
            << QStringList{} << 2.0 << "" << QStringList{"ser-S1 s-1", already, "ser-S3 s-1"} << "S1";
        // Both are marked although the quantity is 1, and the movement names S3, the first in the
        // list. The balance still falls by the quantity, from 3 to 2.
        QTest::newRow("every listed one, even beyond the quantity")
            << QStringList{"ser-S3", "ser-S1"} << 1.0 << ""
            << QStringList{"ser-S1 s-1", already, "ser-S3 s-1"} << "S3";
        // The sold S2 and the unknown serial are skipped without an error, because S1 alone covers
        // the quantity of 1.
        QTest::newRow("a sold one is skipped while enough are marked")
            << QStringList{"ser-S2", "ser-S1", "ser-none"} << 1.0 << "" << QStringList{"ser-S1 s-1", already}
            << "S1";
        // Here the skipped serial leaves one too few. The message names it, and S1, which could
        // have been sold, stays free.
        QTest::newRow("a sold one leaves too few")
            << QStringList{"ser-S2", "ser-S1"} << 2.0 << "Faltan series de Tele: la serie S2 ya se vendió"
            << QStringList{already} << "";
        // Three are asked for and two are free at the till. The balance of 3 does not help.
        QTest::newRow("automatic, too few free")
            << QStringList{} << 3.0 << "Faltan series de Tele" << QStringList{already} << "";
        // The serial exists but belongs to the eggs, so it is not counted for this article, and
        // the sale is one short.
        QTest::newRow("another article's serial")
            << QStringList{"ser-S1", "ser-H"} << 2.0 << "Faltan series de Tele" << QStringList{already} << "";
        QTest::newRow("lies elsewhere")
            << QStringList{"ser-S4"} << 1.0 << "La serie S4 no pertenece a la bodega/ubicación de esta caja."
            << QStringList{already} << "";
    }

    void aSerialLineMarksItsSerialsSold() {
        QFETCH(QStringList, listed);
        QFETCH(double, qty);
        QFETCH(QString, error);
        QFETCH(QStringList, sold);
        QFETCH(QString, movementSerial);
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        // Adds a serial to an article that is controlled by lot, for the row that lists another
        // article's serial.
        TestStore& store =
            startShop(fixture, [](const ShopWriter& shop) { shop.serial("H", "huevo", false); });

        SaleConsumption taken;
        QCOMPARE(refusal([&] { taken = consume(fixture, lineOf(store, "tele", qty, std::nullopt, listed)); }),
                 error);
        QCOMPARE(soldSerials(fixture), sold);
        // The line records the serials it marked, the ones a void gives back.
        QStringList marked;
        // Takes the serials of this sale out of the expected texts: "ser-S1 s-1" gives "ser-S1",
        // while the one sold under s-0 is left out. A refused row gives an empty list, which
        // matches a result that was never filled.
        for (const QString& entry : sold) {
            if (entry.endsWith(" s-1"))
                marked.append(entry.section(u' ', 0, 0));
        }
        // Sorted, because the store reports them in the order in which it marked them and the
        // expected list is in id order.
        QStringList recorded = taken.serialIds;
        recorded.sort();
        QCOMPARE(recorded, marked);
        QCOMPARE(storedBalance(fixture, "tele"), error.isEmpty() ? 3 - qty : 3.0);
        const auto movements = storedMovements(fixture);
        // One movement for the line, however many serials it marks.
        QCOMPARE(movements.size(), std::size_t(error.isEmpty() ? 1 : 0));
        if (!error.isEmpty())
            return;
        QCOMPARE(movements[0].serial.value_or(""), movementSerial);
        QCOMPARE(movements[0].serialId.value_or(""), "ser-" + movementSerial);
    }

    void aLotLineDrawsItsLots_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("lotId");
        QTest::addColumn<QStringList>("allocations");
        QTest::addColumn<QStringList>("lotsAfter");
        // A expires before B and gives its 3, then B gives the other 2. D expires even earlier,
        // but it lies in the north and keeps its 5.
        QTest::newRow("earliest expiry first")
            << "queso" << 5.0 << "" << QStringList{"lot-A 3 @wh_main/loc_main", "lot-B 2 @wh_main/loc_main"}
            << QStringList{"lot-A 0", "lot-B 2", "lot-C 5", "lot-D 5"};
        // 3 from A, 4 from B and the last 2 from C, which has no expiry and therefore comes after
        // the dated ones.
        QTest::newRow("undated last, a lot without place lies at the till")
            << "queso" << 9.0 << ""
            << QStringList{"lot-A 3 @wh_main/loc_main", "lot-B 4 @wh_main/loc_main",
                           "lot-C 2 @wh_main/loc_main"}
            << QStringList{"lot-A 0", "lot-B 0", "lot-C 3", "lot-D 5"};
        // A chosen lot overrides the order of expiry: A and B, which would come first, are left
        // alone.
        QTest::newRow("the chosen lot alone")
            << "queso" << 2.0 << "lot-C" << QStringList{"lot-C 2 @wh_main/loc_main"}
            << QStringList{"lot-A 3", "lot-B 4", "lot-C 3", "lot-D 5"};
        // The 4 of the expired L1 and the 5 of the undated L3 are passed over, although the
        // balance counts them.
        QTest::newRow("perishable: only dated unexpired lots")
            << "leche" << 2.0 << "" << QStringList{"lot-L2 2 @wh_main/loc_main"}
            << QStringList{"lot-L1 4", "lot-L2 0", "lot-L3 5"};
        // The lot lacks 0.004, which rounds to 0.00, so the line counts as covered. The piece
        // records the 4.996 that the lot really gave, while the balance falls by the full 5.
        QTest::newRow("a rest that rounds to 0 is covered")
            << "arroz" << 5.0 << "" << QStringList{"lot-R 4.996 @wh_main/loc_main"} << QStringList{"lot-R 0"};
    }

    void aLotLineDrawsItsLots() {
        QFETCH(QString, itemId);
        QFETCH(double, qty);
        QFETCH(QString, lotId);
        QFETCH(QStringList, allocations);
        QFETCH(QStringList, lotsAfter);
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture);
        // Read before the sale, so that the fall can be checked for articles with different
        // balances.
        const double balanceBefore = storedBalance(fixture, itemId);

        const auto taken = consume(fixture, lineOf(store, itemId, qty,
                                                   lotId.isEmpty() ? std::nullopt : std::optional(lotId)))
                               .pieces;

        QCOMPARE(describedAllocations(taken), allocations);
        QStringList lots;
        // The store's list supplies the order and the ids, while the quantity is read from the
        // database.
        for (const StockLot& lot : store.lists().stockLots) {
            if (lot.itemId == itemId)
                lots.append(QStringLiteral("%1 %2").arg(lot.id).arg(storedLot(fixture, lot.id)));
        }
        QCOMPARE(lots, lotsAfter);
        // One balance change for the whole line at its one place.
        QCOMPARE(storedBalance(fixture, itemId), roundMoney(balanceBefore - qty));
        // One movement for each lot drawn, so each change of a lot can be followed on its own.
        QCOMPARE(storedMovements(fixture).size(), taken.size());
    }

    // A chosen lot is checked for its article, its place, its expiry and its quantity, and each
    // failure has its row. The last rows are about the automatic draw.
    void aLotLineIsRefused_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("lotId");
        QTest::addColumn<QString>("error");
        QTest::newRow("chosen lot of another article") << "queso" << 1.0 << "lot-H1"
                                                       << "Lote no válido para Queso.";
        QTest::newRow("chosen lot unknown") << "queso" << 1.0 << "lot-X"
                                            << "Lote no válido para Queso.";
        QTest::newRow("chosen lot elsewhere")
            << "queso" << 1.0 << "lot-D"
            << "El lote D no pertenece a la bodega/ubicación de esta caja. Traslada o surte antes de vender.";
        QTest::newRow("chosen perishable lot expired") << "leche" << 1.0 << "lot-L1"
                                                       << "El lote L1 está vencido.";
        // A perishable lot without a date cannot be shown to be good, so it gets the same refusal
        // as an expired one.
        QTest::newRow("chosen perishable lot undated") << "leche" << 1.0 << "lot-L3"
                                                       << "El lote L3 está vencido.";
        // A has 3. The choice binds the sale to that lot, so the missing unit is not taken from B.
        QTest::newRow("chosen lot short, no other drawn") << "queso" << 4.0 << "lot-A" << noLotForQueso;
        // The lots at the till hold 3 + 4 + 5. The 5 of D in the north are not counted, so 12.01
        // is too much.
        QTest::newRow("not enough at the till") << "queso" << 12.01 << "" << noLotForQueso;
        QTest::newRow("perishable: expired and undated lots do not count")
            << "leche" << 3.0 << ""
            << "Sin lote suficiente de Leche en la bodega/ubicación de caja.";
        // The lot lacks 0.010, which rounds to a whole cent and is not forgiven, unlike the 0.004
        // of the accepted row.
        QTest::newRow("a rest of a cent is not covered")
            << "arroz" << 5.006 << ""
            << "Sin lote suficiente de Arroz en la bodega/ubicación de caja.";
    }

    void aLotLineIsRefused() {
        QFETCH(QString, itemId);
        QFETCH(double, qty);
        QFETCH(QString, lotId);
        QFETCH(QString, error);
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture);
        const QList<qint64> before = stockRevisions(fixture);
        const quarnel::List picture = stockPicture(store);

        QCOMPARE(refusal([&] {
                     consume(fixture, lineOf(store, itemId, qty,
                                             lotId.isEmpty() ? std::nullopt : std::optional(lotId)));
                 }),
                 error);
        // Even where some lots could have been drawn before the shortage showed, neither the
        // database nor the memory may keep a trace of it.
        QCOMPARE(stockRevisions(fixture), before);
        QVERIFY(stockPicture(store) == picture);
    }

    void aBundleTakesItsPartsInPartOrder() {
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture);

        // Kit: 2 clavos, 1 queso and a part deleted from the catalogue; each piece names its article.
        QCOMPARE(describedAllocations(consume(fixture, lineOf(store, "kit", 3)).pieces),
                 (QStringList{"- 6 @wh_main/loc_main for clavo", "lot-A 3 @wh_main/loc_main for queso"}));
        // The first sale takes 3 * 2 nails, and its 3 of cheese empty lot A. That is why the combo
        // below draws its cheese from B.
        QCOMPARE(storedBalance(fixture, "clavo"), 4.0);
        QCOMPARE(storedBalance(fixture, "queso"), 9.0);

        // Combo: 1 leche, then a kit inside it.
        QCOMPARE(describedAllocations(consume(fixture, lineOf(store, "combo", 1)).pieces),
                 (QStringList{"lot-L2 1 @wh_main/loc_main for leche", "- 2 @wh_main/loc_main for clavo",
                              "lot-B 1 @wh_main/loc_main for queso"}));
        QCOMPARE(storedBalance(fixture, "clavo"), 2.0);
        QCOMPARE(storedBalance(fixture, "leche"), 10.0);
        QCOMPARE(storedBalance(fixture, "queso"), 8.0);
        // The bundle has no stock of its own, so its movements are those of its parts.
        QVERIFY(storedMovements(fixture, "kit").empty());
    }

    void aBundleInsideItselfIsRefused() {
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture);
        // The message names the bundle and not one of its parts. A nail was due before the bundle
        // met itself, and the balance of 10 shows that it did not stay taken.
        QCOMPARE(refusal([&] { consume(fixture, lineOf(store, "loop", 1)); }), "Sin existencias de Loop");
        QCOMPARE(storedBalance(fixture, "clavo"), 10.0);
    }

    void aMadeToOrderLineTakesItsRecipe() {
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture);

        // Yield 2, 1 kg of flour kept in grams and 2 eggs per batch, sold 3 times.
        QCOMPARE(
            describedAllocations(consume(fixture, lineOf(store, "pastel", 3)).pieces),
            (QStringList{"- 1500 @wh_main/loc_main for harina", "lot-H1 3 @wh_main/loc_main for huevo"}));
        // 3 sold at a yield of 2 are 1.5 batches. That is 1.5 kg, or 1500 of the 2000 grams, and 3
        // eggs out of lot H1.
        QCOMPARE(storedBalance(fixture, "harina"), 500.0);
        QCOMPARE(storedBalance(fixture, "huevo"), 11.0);
        QCOMPARE(storedLot(fixture, "lot-H1"), 1.0);
        QCOMPARE(store.itemById("pastel")->stock, 0.0);
        // Asked of the fixture directly, because storedBalance() would return 0 for a missing
        // record too. The dish itself gets no balance at all.
        QVERIFY(!fixture.get("stock_balances", StockBalance::keyFor("pastel", mainWh, mainLoc)));
        // One for flour and one for eggs. The ingredient without an article and the one without
        // stock control write none.
        QCOMPARE(storedMovements(fixture).size(), std::size_t(2));
    }

    void aMadeToOrderLineIsRefused_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("error");
        // 4.01 sold need 2005 grams and there are 2000.
        QTest::newRow("an ingredient short") << "pastel" << 4.01 << "Sin insumos de Harina para Pastel";
        // 4 sold are two batches. The flour is just enough and is drawn first, then 4 eggs are
        // needed and the lots hold 3. The flour has to come back.
        QTest::newRow("a later ingredient short, the earlier ones already drawn")
            << "pastel" << 4.0 << "Sin insumos de Huevo para Pastel";
        QTest::newRow("no recipe") << "flan" << 1.0
                                   << "Flan se prepara al vender pero no tiene receta activa.";
        // A yield of 0 gives no number of batches, so the recipe counts as if there were none,
        // with the same message.
        QTest::newRow("a recipe without yield")
            << "gelatina" << 1.0 << "Gelatina se prepara al vender pero no tiene receta activa.";
        // The sale line has no place to say which serial went into the dish, so the sale is
        // refused although one is free.
        QTest::newRow("a serial ingredient, whose serial a sale cannot name")
            << "paquete" << 1.0
            << "Paquete no se puede preparar al vender: su insumo Tele se controla por número de serie. "
               "Prodúcelo en un lote y véndelo como producto terminado.";
        QTest::newRow("a unit without conversion") << "tamal" << 1.0
                                                   << "No hay conversión de Caja a Gramo. Configura el "
                                                      "factor en el artículo (por ejemplo cuántas piezas "
                                                      "hay en una caja).";
    }

    void aMadeToOrderLineIsRefused() {
        QFETCH(QString, itemId);
        QFETCH(double, qty);
        QFETCH(QString, error);
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        // Flour for 4 pasteles, eggs for 3.
        TestStore& store = startShop(fixture, [](const ShopWriter& shop) {
            // Replaces the two egg lots of the shop under the same ids. The balance stays at 14,
            // so the lots are what runs short.
            shop.lot("H1", "huevo", 1, fixedNow.addDays(5));
            shop.lot("H2", "huevo", 2, fixedNow.addDays(15));
            shop.madeToOrder("paquete", "Paquete");
            shop.recipe("paquete", 1, {{.itemId = "tele", .name = "Tele", .qty = 1, .unit = "pza"}});
        });
        const QList<qint64> before = stockRevisions(fixture);
        const quarnel::List picture = stockPicture(store);

        QCOMPARE(refusal([&] { consume(fixture, lineOf(store, itemId, qty)); }), error);
        // Covers the row in which flour was already taken when the eggs ran short: the effect as a
        // whole leaves nothing behind.
        QCOMPARE(stockRevisions(fixture), before);
        QVERIFY(stockPicture(store) == picture);
    }

    // --- The kardex.

    void eachEffectWritesItsMovement_data() {
        // Each row holds an effect to run and the movement it must write. The expected id is only
        // the beginning of the real one, and fields that do not depend on the row are filled in by
        // the test.
        QTest::addColumn<Effect>("effect");
        QTest::addColumn<StockMovement>("expected");
        // Captures copies, because the effect runs after this method has returned. The cart line
        // is built inside, since the store it needs exists only then.
        const auto consuming = [](const QString& itemId, double qty, const std::optional<QString>& lotId = {},
                                  const QStringList& serials = {}) {
            return Effect([=](TestStore& store, quarnel::Transaction& txn) {
                store.consumeStock(lineOf(store, itemId, qty, lotId, serials), saleId, txn);
            });
        };
        const auto restoring = [](const SaleLine& line, StockMovementType type) {
            return Effect([=](TestStore& store, quarnel::Transaction& txn) {
                store.restoreStock(line, txn, type, saleId);
            });
        };
        const QString mtoNotes = QStringLiteral("Consumo al vender Pastel (make-to-order)");
        const QString mtoRestoreNotes = QStringLiteral("Reversa make-to-order Pastel");
        using enum StockMovementType;

        // Stock going out has a negative quantity in the movement. The id is made of the kind of
        // effect, the sale and the article, and then a number.
        QTest::newRow("sale of a normal article") << consuming("clavo", 4)
                                                  << StockMovement{.id = "mv-sale-s-1-clavo-",
                                                                   .type = sale,
                                                                   .itemId = "clavo",
                                                                   .itemName = "Clavo",
                                                                   .qty = -4};
        // A nail is not controlled by lot, so no lot is drawn. The lot on the line is still noted
        // in the movement, without its code.
        QTest::newRow("sale of a normal article with a lot on its line")
            << consuming("clavo", 1, "lot-A")
            << StockMovement{.id = "mv-sale-s-1-clavo-",
                             .type = sale,
                             .itemId = "clavo",
                             .itemName = "Clavo",
                             .qty = -1,
                             .lotId = "lot-A"};
        QTest::newRow("sale of a listed serial") << consuming("tele", 1, std::nullopt, {"ser-S1"})
                                                 << StockMovement{.id = "mv-sale-s-1-tele-",
                                                                  .type = sale,
                                                                  .itemId = "tele",
                                                                  .itemName = "Tele",
                                                                  .qty = -1,
                                                                  .serialId = "ser-S1",
                                                                  .serial = "S1"};
        // Two serials are marked but there is one movement of -2, which names the first. The
        // line's own list of serials is the full record.
        QTest::newRow("sale of serials taken automatically") << consuming("tele", 2)
                                                             << StockMovement{.id = "mv-sale-s-1-tele-",
                                                                              .type = sale,
                                                                              .itemId = "tele",
                                                                              .itemName = "Tele",
                                                                              .qty = -2,
                                                                              .serialId = "ser-S1",
                                                                              .serial = "S1"};
        // Where a lot was drawn it becomes part of the id, which keeps the movements of one line
        // apart when it draws from several.
        QTest::newRow("sale from a lot") << consuming("queso", 2)
                                         << StockMovement{.id = "mv-sale-s-1-queso-lot-A-",
                                                          .type = sale,
                                                          .itemId = "queso",
                                                          .itemName = "Queso",
                                                          .qty = -2,
                                                          .lotId = "lot-A",
                                                          .lotCode = "A"};
        // An ingredient is recorded as consumed by production, not as sold, and the notes name the
        // dish it went into.
        QTest::newRow("ingredient of a made-to-order article") << consuming("pastel", 3)
                                                               << StockMovement{.id = "mv-mto-s-1-harina-",
                                                                                .type = productionConsume,
                                                                                .itemId = "harina",
                                                                                .itemName = "Harina",
                                                                                .qty = -1500,
                                                                                .notes = mtoNotes};
        QTest::newRow("ingredient lot of a made-to-order article")
            << consuming("pastel", 3)
            << StockMovement{.id = "mv-mto-s-1-huevo-lot-H1-",
                             .type = productionConsume,
                             .itemId = "huevo",
                             .itemName = "Huevo",
                             .qty = -3,
                             .lotId = "lot-H1",
                             .lotCode = "H1",
                             .notes = mtoNotes};
        // The reversal rows run on lines this test never sold. The store goes by what the line
        // records, so no earlier sale is needed.
        QTest::newRow("void of a normal line") << restoring(saleLine("clavo", 4), saleVoid)
                                               << StockMovement{.id = "mv-saleVoid-s-1-clavo-",
                                                                .type = saleVoid,
                                                                .itemId = "clavo",
                                                                .itemName = "Clavo",
                                                                .qty = 4};
        QTest::newRow("return of a serial") << restoring(saleLine("tele", 1, {}, {"ser-S2"}), saleReturn)
                                            << StockMovement{.id = "mv-saleReturn-s-1-tele-",
                                                             .type = saleReturn,
                                                             .itemId = "tele",
                                                             .itemName = "Tele",
                                                             .qty = 1,
                                                             .serialId = "ser-S2",
                                                             .serial = "S2"};
        // The place comes from the allocation, so the movement names the north warehouse although
        // the till is in the main one.
        QTest::newRow("void of a lot allocation at another place")
            << restoring(saleLine("queso", 1, {allocation("lot-D", 1, north, northLoc)}), saleVoid)
            << StockMovement{.id = "mv-saleVoid-s-1-queso-lot-D-",
                             .type = saleVoid,
                             .itemId = "queso",
                             .itemName = "Queso",
                             .qty = 1,
                             .lotId = "lot-D",
                             .lotCode = "D",
                             .warehouseId = north,
                             .warehouseName = "Bodega norte",
                             .locationId = northLoc};
        // Without allocations the line's own lot is used, at the till. The movement then carries
        // the lot's id but no code.
        QTest::newRow("return of a lot line without allocations")
            << restoring(saleLine("queso", 2, {}, {}, "lot-C"), saleReturn)
            << StockMovement{.id = "mv-saleReturn-s-1-queso-lot-C-",
                             .type = saleReturn,
                             .itemId = "queso",
                             .itemName = "Queso",
                             .qty = 2,
                             .lotId = "lot-C"};
        // The ids of restored ingredients have a prefix of their own, but their type is that of
        // the reversal.
        QTest::newRow("void of a recorded ingredient allocation")
            << restoring(saleLine("pastel", 3, {allocation("lot-H1", 3, mainWh, mainLoc, "huevo")}), saleVoid)
            << StockMovement{.id = "mv-mto-restore-s-1-huevo-lot-H1-",
                             .type = saleVoid,
                             .itemId = "huevo",
                             .itemName = "Huevo",
                             .qty = 3,
                             .lotId = "lot-H1",
                             .lotCode = "H1",
                             .notes = mtoRestoreNotes};
        // An empty lot id marks a piece without lot, and the movement's id then goes straight from
        // the article to the number.
        QTest::newRow("void of a recorded ingredient without lot")
            << restoring(saleLine("pastel", 3, {allocation("", 1500, mainWh, mainLoc, "harina")}), saleVoid)
            << StockMovement{.id = "mv-mto-restore-s-1-harina-",
                             .type = saleVoid,
                             .itemId = "harina",
                             .itemName = "Harina",
                             .qty = 1500,
                             .notes = mtoRestoreNotes};
    }

    void eachEffectWritesItsMovement() {
        QFETCH(Effect, effect);
        QFETCH(StockMovement, expected);
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        startShop(fixture);
        // Emptied after the start, so that the checks at the end speak of the effect alone.
        fixture.clearOutbox();

        inTransaction(fixture, effect);

        // Narrowed to the expected article, because a made-to-order sale writes a movement for
        // each ingredient it takes.
        const auto movements = storedMovements(fixture, expected.itemId);
        QCOMPARE(movements.size(), std::size_t(1));
        const StockMovement& written = movements[0];
        QVERIFY2(written.id.startsWith(expected.id), qPrintable(written.id));
        bool stamped = false;
        // What follows the expected beginning must be a number, not earlier than the stopped clock
        // in microseconds. It may be later, since two movements at the same moment need different
        // ids.
        QVERIFY(written.id.mid(expected.id.size()).toLongLong(&stamped) >= fixedNow.microsecondsSinceEpoch());
        QVERIFY(stamped);
        QCOMPARE(*fixture.get("stock_movements", written.id), written.toMap());

        // Completes the expected record with what every row shares: time, sale and user, and the
        // till's place unless the row names another. Comparing the whole maps then also finds a
        // field that was written but not expected.
        expected.id = written.id;
        expected.createdAt = fixedNow;
        expected.warehouseId = expected.warehouseId.value_or(mainWh);
        expected.warehouseName = expected.warehouseName.value_or("Bodega principal");
        expected.locationId = expected.locationId.value_or(mainLoc);
        expected.saleId = saleId;
        expected.userId = "u-cashier";
        expected.userName = "Usuario";
        QCOMPARE(written.toMap(), expected.toMap());
        // The caller queues the events of its transaction.
        QVERIFY(fixture.outboxOfType("stock_movement.saved").empty());
        QVERIFY(fixture.outboxOfType("stock_balance.saved").empty());
    }

    void movementsOfOneLineNeverShareAnId() {
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture);
        // Two equal lines in one sale, with the clock stopped. An id built from sale, article and
        // time alone would be the same twice, and the second movement would replace the first.
        inTransaction(fixture, [&](TestStore&, quarnel::Transaction& txn) {
            store.consumeStock(lineOf(store, "clavo", 1), saleId, txn);
            store.consumeStock(lineOf(store, "clavo", 1), saleId, txn);
        });
        QCOMPARE(storedMovements(fixture, "clavo").size(), std::size_t(2));
        // Both lines were taken, so the second one saw the 9 that the first had left, within the
        // same transaction and without a reload.
        QCOMPARE(storedBalance(fixture, "clavo"), 8.0);
    }

    void nobodySignedInLeavesTheUserEmpty() {
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        // Starts the store without startShop(), which would sign in a cashier.
        writeShop(fixture);
        TestStore& store = fixture.start();
        consume(fixture, lineOf(store, "clavo", 1));
        const StockMovement movement = storedMovements(fixture)[0];
        QVERIFY(!movement.userId);
        QVERIFY(!movement.userName);
    }

    // --- Putting stock back.

    void aSoldLineComesBack() {
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture);

        consume(fixture, lineOf(store, "clavo", 4));
        // A line without pieces or lot is enough for a normal article: its quantity goes back to
        // the till.
        restore(fixture, saleLine("clavo", 4));
        QCOMPARE(storedBalance(fixture, "clavo"), 10.0);

        consume(fixture, lineOf(store, "tele", 1, std::nullopt, {"ser-S1"}));
        restore(fixture, saleLine("tele", 1, {}, {"ser-S1"}), StockMovementType::saleReturn);
        // S1 is free again, and S2 keeps its earlier sale.
        QCOMPARE(soldSerials(fixture), QStringList{"ser-S2 s-0"});
        QCOMPARE(storedBalance(fixture, "tele"), 3.0);

        const auto allocations = consume(fixture, lineOf(store, "queso", 5)).pieces;
        // Hands back the pieces as they were taken, 3 from A and 2 from B, so each lot gets its
        // own share.
        restore(fixture, saleLine("queso", 5, allocations));
        QCOMPARE(storedLot(fixture, "lot-A"), 3.0);
        QCOMPARE(storedLot(fixture, "lot-B"), 4.0);
        QCOMPARE(storedBalance(fixture, "queso"), 12.0);
        // Two lots drawn and two given back. A reversal adds movements and leaves those of the
        // sale in place.
        QCOMPARE(storedMovements(fixture, "queso").size(), std::size_t(4));
    }

    void aSerialComesBackToThePointOfSaleWhereverItLies() {
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        // A sold serial whose record still places it in the north, so the serial's place and the
        // till's differ.
        startShop(fixture, [](const ShopWriter& shop) { shop.serial("S5", "tele", true, north, northLoc); });

        restore(fixture, saleLine("tele", 1, {}, {"ser-S5"}));
        QVERIFY(!storedSerial(fixture, "ser-S5").sold);
        QVERIFY(!storedSerial(fixture, "ser-S5").saleId);
        // The serial's record keeps its place, while the balance of the till rises from 3 to 4.
        // The north, which had no balance for this article, gets none.
        QCOMPARE(storedSerial(fixture, "ser-S5").warehouseId, std::optional<QString>(north));
        QCOMPARE(storedBalance(fixture, "tele"), 4.0);
        QCOMPARE(storedBalance(fixture, "tele", north, northLoc), 0.0);
    }

    void lotsComeBackToTheirRecordedPlaces() {
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        startShop(fixture);

        // One line with pieces from two places: each piece raises its lot and the balance of its
        // own place. The lots may go above what they held at the start, here A from 3 to 5.
        restore(fixture,
                saleLine("queso", 3, {allocation("lot-A", 2), allocation("lot-D", 1, north, northLoc)}));
        QCOMPARE(storedLot(fixture, "lot-A"), 5.0);
        QCOMPARE(storedLot(fixture, "lot-D"), 6.0);
        QCOMPARE(storedBalance(fixture, "queso"), 14.0);
        QCOMPARE(storedBalance(fixture, "queso", north, northLoc), 6.0);

        // Without allocations, the line's lot takes the whole quantity at the till.
        restore(fixture, saleLine("queso", 2, {}, {}, "lot-C"));
        QCOMPARE(storedLot(fixture, "lot-C"), 7.0);
        QCOMPARE(storedBalance(fixture, "queso"), 16.0);

        // A lot gone since still gives its balance and kardex back.
        restore(fixture, saleLine("queso", 1, {allocation("lot-gone", 1)}));
        QVERIFY(!fixture.get("stock_lots", "lot-gone"));
        QCOMPARE(storedBalance(fixture, "queso"), 17.0);
        // Two from the first reversal and one from each of the others, including the one for the
        // lot that no longer exists.
        QCOMPARE(storedMovements(fixture, "queso").size(), std::size_t(4));
    }

    void linesWithoutStockOfTheirOwnPutNothingBack_data() {
        QTest::addColumn<QString>("itemId");
        QTest::newRow("service") << "svc";
        QTest::newRow("sold as a service") << "nostock";
        QTest::newRow("without stock control") << "untracked";
        QTest::newRow("deleted from the catalogue") << "deleted";
    }

    void linesWithoutStockOfTheirOwnPutNothingBack() {
        QFETCH(QString, itemId);
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        startShop(fixture);
        const QList<qint64> before = stockRevisions(fixture);
        // The line names its article only by id, so a deleted article needs no record made up for
        // it here.
        restore(fixture, saleLine(itemId, 2));
        QCOMPARE(stockRevisions(fixture), before);
    }

    void aReversalIsRefused_data() {
        QTest::addColumn<SaleLine>("line");
        QTest::addColumn<QString>("error");
        QTest::newRow("fewer serials than the quantity")
            << saleLine("tele", 2, {}, {"ser-S2"})
            << "Debes indicar exactamente 2 series a restaurar de Tele.";
        // 0.6 is rounded to 1 serial before the lists are compared, so two serials are one too
        // many. The message uses the singular.
        QTest::newRow("more serials than the rounded quantity")
            << saleLine("tele", 0.6, {}, {"ser-S2", "ser-S1"})
            << "Debes indicar exactamente 1 serie a restaurar de Tele.";
        QTest::newRow("a lot line with no allocation and no lot")
            << saleLine("queso", 1) << "No hay asignación de lote para devolver Queso.";
        // The count is right, so the check on the number passes and the repetition has to be found
        // separately. Otherwise the balance would rise by 2 for one serial.
        QTest::newRow("the same serial twice")
            << saleLine("tele", 2, {}, {"ser-S2", "ser-S2"}) << "Serie duplicada en la devolución de Tele";
        QTest::newRow("a serial without record")
            << saleLine("tele", 1, {}, {"ser-X"}) << "Serie no encontrada para Tele";
        // S2 can be put back and is handled first, then S1 turns out not to be sold. The whole
        // line is refused, so S2 has to stay sold.
        QTest::newRow("a serial already available, after one put back")
            << saleLine("tele", 2, {}, {"ser-S2", "ser-S1"})
            << "La serie S1 ya está disponible; no se puede restaurar dos veces.";
    }

    void aReversalIsRefused() {
        QFETCH(SaleLine, line);
        QFETCH(QString, error);
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture);
        const QList<qint64> before = stockRevisions(fixture);
        const quarnel::List picture = stockPicture(store);

        QCOMPARE(refusal([&] { restore(fixture, line); }), error);
        // Matters most for the row that had already put a serial back when it failed.
        QCOMPARE(stockRevisions(fixture), before);
        QVERIFY(stockPicture(store) == picture);
    }

    void aMadeToOrderLineComesBackAsItWasTakenWhateverTheRecipeIsNow() {
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture);
        // 2 sold are one batch: 1000 grams and 2 eggs from H1.
        const SaleConsumption taken = consume(fixture, lineOf(store, "pastel", 2));
        QCOMPARE(storedBalance(fixture, "harina"), 1000.0);
        QCOMPARE(storedLot(fixture, "lot-H1"), 2.0);

        // Version 2: 2 kg of flour per batch of 2, no eggs.
        const ShopWriter shop{fixture};
        // Written again under the id of version 1, which replaces it with an inactive recipe
        // without lines. Version 2 gets an id of its own.
        shop.recipe("pastel", 2, {}, 1, false);
        shop.recipe("pastel", 2, {{.itemId = "harina", .name = "Harina", .qty = 2, .unit = "kg"}}, 2);
        // The recipes were written behind the store's back, so it has to reload to see them.
        store.reload();

        restore(fixture, saleLine("pastel", 2, taken.pieces));
        // The 1000 grams that were taken come back, and so do the eggs. By the recipe now in force
        // it would be 2000 grams and no eggs.
        QCOMPARE(storedBalance(fixture, "harina"), 2000.0);
        QCOMPARE(storedBalance(fixture, "huevo"), 14.0);
        QCOMPARE(storedLot(fixture, "lot-H1"), 4.0);

        // A line that recorded nothing invents nothing, whatever its recipe says.
        const QList<qint64> before = stockRevisions(fixture);
        // The line has no pieces, so there is no record of anything taken. The store does not work
        // it out from the recipe.
        restore(fixture, saleLine("pastel", 2));
        QCOMPARE(stockRevisions(fixture), before);
    }

    // --- What the sale records is what comes back.

    void aMadeToOrderLineGivesBackItsLotsAndItsOtherIngredients() {
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture);
        const auto allocations = consume(fixture, lineOf(store, "pastel", 3)).pieces;

        restore(fixture, saleLine("pastel", 3, allocations));
        QCOMPARE(storedLot(fixture, "lot-H1"), 4.0);
        QCOMPARE(storedBalance(fixture, "huevo"), 14.0);
        // Flour has no lot: its recorded piece brings it back.
        QCOMPARE(storedBalance(fixture, "harina"), 2000.0);
        QCOMPARE(storedMovements(fixture, "huevo").size(), std::size_t(2));
        // One movement for taking and one for giving back, for the ingredient with a lot and for
        // the one without.
        QCOMPARE(storedMovements(fixture, "harina").size(), std::size_t(2));
    }

    // The quantities stay within what the shop holds; for the combo, 2 is also all the milk that
    // can be sold.
    void aBundleGivesBackWhatItsPartsTookWhateverItHoldsNow_data() {
        QTest::addColumn<QString>("bundleId");
        QTest::addColumn<double>("sold");
        QTest::newRow("a kit") << "kit" << 3.0;
        QTest::newRow("a kit inside a combo") << "combo" << 2.0;
        // The first part takes 2 from A, the second takes the last 1 of A and 1 of B. A therefore
        // appears in two pieces, and both have to count when they come back.
        QTest::newRow("one article in two parts, each gives back its own") << "doble" << 2.0;
    }

    void aBundleGivesBackWhatItsPartsTookWhateverItHoldsNow() {
        QFETCH(QString, bundleId);
        QFETCH(double, sold);
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture);
        const SaleConsumption taken = consume(fixture, lineOf(store, bundleId, sold));
        const ShopWriter shop{fixture};
        // All three bundles now hold nothing but 5 nails. A reversal that followed the present
        // contents would add nails and leave the cheese and the milk missing.
        for (const QString bundle : {"kit", "combo", "doble"})
            shop.bundle(bundle, bundle, {{"clavo", 5}});
        store.reload();

        restore(fixture, saleLine(bundleId, sold, taken.pieces), StockMovementType::saleReturn);

        QCOMPARE((QStringList{"lot-A " + QString::number(storedLot(fixture, "lot-A")),
                              "lot-B " + QString::number(storedLot(fixture, "lot-B")),
                              "lot-L2 " + QString::number(storedLot(fixture, "lot-L2"))}),
                 (QStringList{"lot-A 3", "lot-B 4", "lot-L2 2"}));
        QCOMPARE(storedBalance(fixture, "clavo"), 10.0);
        QCOMPARE(storedBalance(fixture, "leche"), 11.0);
        // The cheese lots at the till must add up to its balance again, 3 + 4 + 5. D is left out
        // because it belongs to the balance of the north.
        double lotsAtTill = 0;
        for (const QString lot : {"lot-A", "lot-B", "lot-C"})
            lotsAtTill += storedLot(fixture, lot);
        QCOMPARE(storedBalance(fixture, "queso"), lotsAtTill);
    }

    void aBundleGivesBackTheSerialsItsPartsTook() {
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture, [](const ShopWriter& shop) {
            shop.bundle("pack", "Pack", {{"tele", 2}});
        });
        const SaleConsumption taken = consume(fixture, lineOf(store, "pack", 1));
        // One pack needs two televisions, and S1 and S3 are the two that are free at the till.
        // They are reported next to the pieces, so both lists have to go on the sale line for a
        // full reversal.
        QCOMPARE(taken.serialIds, (QStringList{"ser-S1", "ser-S3"}));
        QCOMPARE(storedBalance(fixture, "tele"), 1.0);

        restore(fixture, saleLine("pack", 1, taken.pieces, taken.serialIds));
        QCOMPARE(soldSerials(fixture), QStringList{"ser-S2 s-0"});
        QCOMPARE(storedBalance(fixture, "tele"), 3.0);
    }

    void aBundleThatRecordedNothingInventsNothing() {
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        startShop(fixture);
        const QList<qint64> before = stockRevisions(fixture);
        // Without pieces the bundle gives nothing back, although the store knows its present
        // parts.
        restore(fixture, saleLine("kit", 1));
        QCOMPARE(stockRevisions(fixture), before);
    }

    // --- All or nothing.

    void nothingSurvivesACallerThatFailsAfterTheEffects() {
        const ScopedNow fixed(fixedNow);
        StoreFixture fixture;
        TestStore& store = startShop(fixture);
        // Sold in a transaction of its own that is kept, so the failing one below has a sold
        // serial to put back. The revisions are read after it.
        consume(fixture, lineOf(store, "tele", 1, std::nullopt, {"ser-S1"}));
        const QList<qint64> before = stockRevisions(fixture);
        const quarnel::List picture = stockPicture(store);

        bool failed = false;
        try {
            // Runs an effect of each kind, taking and giving back, before the failure, so stores
            // of every kind have pending changes when it comes. None of the calls is refused by
            // itself; the exception at the end is what undoes them.
            inTransaction(fixture, [&](TestStore& s, quarnel::Transaction& txn) {
                s.consumeStock(lineOf(s, "clavo", 4), saleId, txn);
                s.consumeStock(lineOf(s, "tele", 1), saleId, txn);
                s.consumeStock(lineOf(s, "queso", 5), saleId, txn);
                s.consumeStock(lineOf(s, "pastel", 3), saleId, txn);
                s.consumeStock(lineOf(s, "kit", 1), saleId, txn);
                s.restoreStock(saleLine("tele", 1, {}, {"ser-S1"}), txn, StockMovementType::saleVoid, saleId);
                s.restoreStock(saleLine("queso", 1, {allocation("lot-D", 1, north, northLoc)}), txn,
                               StockMovementType::saleVoid, saleId);
                throw std::runtime_error("the ticket could not be stored");
            });
        } catch (const std::runtime_error&) {
            failed = true;
        }
        QVERIFY(failed);

        QCOMPARE(stockRevisions(fixture), before);
        QVERIFY(stockPicture(store) == picture);
        // The shop writes the article without a stock figure and its balance separately, so 0 next
        // to a balance of 10 is the untouched state. A sale that was kept would have set the
        // figure, as the test of the normal line shows.
        QCOMPARE(store.itemById("clavo")->stock, 0.0);
        QCOMPARE(store.stockAtBalanceKey(StockBalance::keyFor("clavo", mainWh, mainLoc)), 10.0);
        // Counts the till's 12 and not the 5 in the north.
        QCOMPARE(store.posAvailableStock(*store.itemById("queso")), 12.0);
        // S1 went with the first sale, S2 was sold before and S4 lies in the north, which leaves
        // S3.
        QCOMPARE(store.serialsOf("tele").size(), std::size_t(1));
        // The one movement is that of the first sale; the failed transaction left none.
        QCOMPARE(store.stockMovements({}).size(), std::size_t(1));
    }
};

VELTO_TEST(SaleStockTest)
#include "tst_sale_stock.moc"
