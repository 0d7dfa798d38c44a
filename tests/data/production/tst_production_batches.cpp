/*
 * Checks how a store plans, refuses, costs and commits a production batch. A Kitchen first writes
 * its places, ingredients and recipes to the database, then start() opens the store, signs a user
 * in and empties the outbox, so that later events belong to the case. Cases build a BatchRequest
 * from a loaded recipe and pass it to planBatch, which must change nothing, or to prepareBatch,
 * which saves stock, movements and events together. StockRecords snapshots taken after start()
 * show that refused, planned or failed batches left stock alone. The clock is fixed for each case,
 * which makes expiry and dated lot codes predictable.
 */
#include "support/list_snapshot.h"
#include "support/memory_files.h"
#include "support/production_samples.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::productionDay;
using test::recipeLine;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

// Counts from the fixed production day, so the sign tells whether a lot has expired: inDays(-1) is
// 86400 seconds before it and inDays(5) is still good.
DateTime inDays(qint64 days) {
    return productionDay.addSeconds(days * 24 * 3600);
}

// A kitchen with three warehouses (one closed), ingredients kept in every way stock is kept, and the
// recipes of its products. Each case changes nothing of it before the store starts.
struct Kitchen {
    // The fixture owns both the database and the store, so references returned by start() must not
    // outlive the Kitchen.
    StoreFixture fixture;

    // A given database has to replace the fixture's own before the first record is written,
    // otherwise the kitchen's records would land in the one being dropped.
    explicit Kitchen(std::shared_ptr<quarnel::Database> db = nullptr) {
        if (db)
            fixture.data.db = std::move(db);
        // Preparing products is switched on for all cases. The refusal case that needs it off
        // overwrites the setting before calling start().
        fixture.putSetting("prepares_products", "1");
        writePlaces();
        writeIngredients();
        writeProducts();
    }

    // The records must be complete before this call, as the store starts from them. Clearing the
    // outbox comes last, so nothing queued by starting or signing in is counted as an event of the
    // batch.
    TestStore& start(UserRole role = UserRole::admin) {
        TestStore& store = fixture.start();
        store.signIn(role);
        fixture.clearOutbox();
        return store;
    }

    // --- Writing.

    void warehouse(const QString& id, const QString& name, bool active, bool isDefault) const {
        fixture.put("warehouses", id,
                    Warehouse{.id = id, .name = name, .active = active, .isDefault = isDefault}.toMap());
    }
    void location(const QString& id, const QString& warehouseId, const QString& name, bool active,
                  std::optional<QString> zone = std::nullopt) const {
        WarehouseLocation location;
        location.id = id;
        location.warehouseId = warehouseId;
        location.name = name;
        location.zone = zone;
        location.active = active;
        // The default flag follows the active one, so an inactive location such as loc_back is not
        // its warehouse's default and has to be asked for by id.
        location.isDefault = active;
        fixture.put("warehouse_locations", id, location.toMap());
    }
    // Returns the item without storing it, so callers can still set stock or supplier prices
    // before put(). The upper-case id given as second argument reappears in generated lot codes,
    // such as BOLLO-20260302 for bollo.
    CatalogItem article(const QString& id, const QString& name, const QString& unit, InventoryClass kind,
                        StockMode mode = StockMode::normal, bool perishable = false) const {
        CatalogItem item(id, id.toUpper(), name, ItemKind::product, 10, BusinessKind::retail, kind);
        item.inventoryUnit = unit;
        item.stockMode = mode;
        item.perishable = perishable;
        return item;
    }
    void put(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }
    void balance(const QString& itemId, const QString& warehouseId, const QString& locationId,
                 double qty) const {
        // The record id is the key made of article, warehouse and location, for example
        // harina|wh_main|loc_main. Cases use that text to read balances back.
        const StockBalance stored{.id = StockBalance::keyFor(itemId, warehouseId, locationId),
                                  .itemId = itemId,
                                  .warehouseId = warehouseId,
                                  .locationId = locationId,
                                  .qty = qty,
                                  .negativeException = qty < 0};
        fixture.put("stock_balances", stored.id, stored.toMap());
    }
    // Writes the lot alone and leaves the balance of its place to the caller. Some ingredients use
    // that to make the two disagree on purpose. The id comes from the code alone, so codes must
    // differ between articles too.
    void lot(const QString& itemId, const QString& code, double qty, std::optional<DateTime> expiresAt,
             const QString& warehouseId = "wh_main") const {
        const StockLot stored{.id = "lot-" + code,
                              .itemId = itemId,
                              .code = code,
                              .qty = qty,
                              .expiresAt = expiresAt,
                              .warehouseId = warehouseId,
                              .locationId = warehouseId == "wh_main" ? "loc_main" : "loc_2"};
        fixture.put("stock_lots", stored.id, stored.toMap());
    }
    // As with lots, the balance is not touched here. A sold serial gets a sale id, which later
    // tells serials that were sold from serials used up in production.
    void serial(const QString& itemId, const QString& text, bool sold,
                const QString& warehouseId = "wh_main") const {
        const StockSerial stored{.id = "ser-" + text,
                                 .itemId = itemId,
                                 .serial = text,
                                 .sold = sold,
                                 .saleId = sold ? std::optional<QString>("sale-1") : std::nullopt,
                                 .warehouseId = warehouseId,
                                 .locationId = warehouseId == "wh_main" ? "loc_main" : "loc_2"};
        fixture.put("stock_serials", stored.id, stored.toMap());
    }
    void recipe(const QString& id, const QString& itemId, double yield, const std::vector<RecipeLine>& lines,
                double fixedOverhead = 0, double percentOverhead = 0, bool active = true) const {
        // An active recipe is version 2 and an inactive one version 1, so rec-pan-v1 reads as the
        // superseded version of rec-pan.
        const Recipe stored{.id = id,
                            .finishedItemId = itemId,
                            .version = active ? 2 : 1,
                            .active = active,
                            .expectedYield = yield,
                            .lines = lines,
                            .fixedOverheadCost = fixedOverhead,
                            .ingredientPercentOverhead = percentOverhead,
                            .createdAt = productionDay};
        fixture.put("recipes", id, stored.toMap());
    }
    // Gives an article a known purchase cost per base unit. With an order id, the currency comes
    // from that order, which is how the dollar case works.
    void receipt(const QString& id, const std::optional<QString>& orderId, const QString& itemId,
                 double baseQty, double unitCostBase) const {
        Purchase purchase;
        purchase.id = id;
        purchase.createdAt = productionDay;
        purchase.purchaseOrderId = orderId;
        PurchaseLine received;
        received.itemId = itemId;
        received.name = itemId;
        received.qty = baseQty;
        // Both quantities are the same, so no purchase unit conversion enters into the cost.
        received.baseQty = baseQty;
        received.unitCostBase = unitCostBase;
        purchase.lines = {received};
        fixture.put("purchases", id, purchase.toMap());
    }

    void writePlaces() const {
        warehouse("wh_main", "Bodega principal", true, true);
        warehouse("wh_2", "Sucursal", true, false);
        // Closed but with an active location, so a refusal of wh_off has to come from the
        // warehouse itself.
        warehouse("wh_off", "Cerrada", false, false);
        location("loc_main", "wh_main", "General", true);
        // Inactive but inside an open warehouse. Batches may still name it as their destination,
        // and its sugar counts towards the total.
        location("loc_back", "wh_main", "Trastienda", false);
        location("loc_2", "wh_2", "Anaquel", true, "A");
        location("loc_off", "wh_off", "Patio", true);
    }

    void writeIngredients() const {
        const auto raw = InventoryClass::rawMaterial;
        put(article("harina", "Harina", "kg", raw));
        // 10 at the main place and -3 at the branch give a total of 7. The negative place must be
        // left alone when flour is taken, yet still be counted in the item's stock.
        balance("harina", "wh_main", "loc_main", 10);
        balance("harina", "wh_2", "loc_2", -3);
        put(article("azucar", "Azúcar", "kg", raw));
        balance("azucar", "wh_main", "loc_main", 8);
        balance("azucar", "wh_main", "loc_back", 1);
        put(article("cacao", "Cacao", "kg", raw));
        // 2 here and 1.5 at the branch make 3.5 kg in all. The shortage rows and the row that
        // spreads over two places rest on these figures.
        balance("cacao", "wh_main", "loc_main", 2);
        balance("cacao", "wh_2", "loc_2", 1.5);

        put(article("leche", "Leche", "l", raw, StockMode::lot, true));
        // Written out of expiry order, so a plan that followed the order of writing would be
        // noticed. The four lots at the main place add up to its balance: 3 + 2 + 5 + 4 = 14.
        lot("leche", "L-B", 3, inDays(10));
        lot("leche", "L-A", 2, inDays(5));
        lot("leche", "L-X", 5, inDays(-1));
        lot("leche", "L-N", 4, std::nullopt);
        // Dated, but at the branch. The undated L-N at the destination must still be used before
        // it.
        lot("leche", "L-W", 3, inDays(20), "wh_2");
        balance("leche", "wh_main", "loc_main", 14);
        balance("leche", "wh_2", "loc_2", 3);
        put(article("crema", "Crema", "l", raw, StockMode::lot, true));
        // The destination's one lot of cream has expired. The branch holds an expired lot as well
        // as a good one, so the order in which they are taken shows whether expiry or freshness
        // decides.
        lot("crema", "C-OLD", 1, inDays(-3));
        lot("crema", "C-9", 2, inDays(-1), "wh_2");
        lot("crema", "C-2", 5, inDays(4), "wh_2");
        balance("crema", "wh_main", "loc_main", 1);
        balance("crema", "wh_2", "loc_2", 7);
        put(article("levadura", "Levadura", "pza", raw, StockMode::lot));
        // Y-2 is written before Y-1 so that taking Y-1 first proves the sorting by code.
        lot("levadura", "Y-2", 1, std::nullopt);
        lot("levadura", "Y-1", 1, std::nullopt);
        balance("levadura", "wh_main", "loc_main", 2);
        put(article("cultivo", "Cultivo", "pza", raw, StockMode::lot));
        // The lot claims 5 but the balance of its place is 1. Needing 2 passes the lot and fails
        // the balance.
        lot("cultivo", "K-1", 5, std::nullopt);
        balance("cultivo", "wh_main", "loc_main", 1);
        // Perishable with a balance of 5 but no lots at all, so the quantity is there and still
        // cannot be taken.
        put(article("fresa", "Fresa", "kg", raw, StockMode::normal, true));
        balance("fresa", "wh_main", "loc_main", 5);

        CatalogItem maiz = article("maiz", "Maíz", "kg", raw);
        // The stock is on the item itself and there is no balance record, as for an article whose
        // stock was never divided among places.
        maiz.stock = 7;
        put(maiz);
        // Not kept in stock, so it has no balance and no receipts. Its preferred supplier price of
        // 20 per kg is what gives it a cost.
        CatalogItem sal = article("sal", "Sal", "kg", raw, StockMode::none);
        ItemSupplierPrice salPrice;
        salPrice.purchasePrice = 20;
        salPrice.preferred = true;
        sal.supplierPrices = {salPrice};
        put(sal);

        put(article("chip", "Chip", "pza", raw, StockMode::serial));
        // The balance says 3, but just S-1 and S-3 are unsold at the main place: S-2 is sold and
        // S-4 is at the branch. A need of 3 therefore passes the balance and fails the serials.
        balance("chip", "wh_main", "loc_main", 3);
        serial("chip", "S-1", false);
        serial("chip", "S-2", true);
        serial("chip", "S-3", false);
        serial("chip", "S-4", false, "wh_2");

        put(article("pieza", "Pieza", "pza", raw));
        balance("pieza", "wh_main", "loc_main", 100);
        // More than two decimals on purpose: 10 pieces cost 10.004, which shows where rounding
        // happens.
        receipt("rc-pieza", std::nullopt, "pieza", 100, 1.0004);
        put(article("azafran", "Azafrán", "g", raw));
        balance("azafran", "wh_main", "loc_main", 1000);
        // Rounded to cents, this unit cost would become 0 and 500 g would seem free instead of
        // costing 2.00.
        receipt("rc-azafran", std::nullopt, "azafran", 1000, 0.004);
        put(article("importado", "Importado", "pza", raw));
        balance("importado", "wh_main", "loc_main", 10);
        PurchaseOrder dollars;
        dollars.id = "po-usd";
        dollars.createdAt = productionDay;
        dollars.updatedAt = productionDay;
        // The receipt below refers to this order, so its 1.5 is in dollars and needs the internal
        // rate to become a local cost.
        dollars.currency = MoneyCurrency::usd;
        fixture.put("purchase_orders", dollars.id, dollars.toMap());
        receipt("rc-importado", "po-usd", "importado", 10, 1.5);
    }

    void writeProducts() const {
        const auto finished = InventoryClass::finishedGood;
        put(article("pan", "Pan", "pza", finished));
        // A superseded version of the bread that is inactive and needs half the flour. It serves
        // the two refusals about using the current recipe.
        recipe("rec-pan-v1", "pan", 10, {recipeLine("harina", "Harina de trigo", 1, "kg")}, 0, 0, false);
        // Sugar is written in grams but stocked in kilograms, so the 1000 g have to leave the
        // balance as 1.
        recipe("rec-pan", "pan", 10,
               {recipeLine("harina", "Harina de trigo", 2, "kg"), recipeLine("azucar", "Azúcar", 1000, "g")});
        put(article("chocolate", "Chocolate", "pza", finished));
        recipe("rec-chocolate", "chocolate", 10, {recipeLine("cacao", "Cacao en polvo", 2000, "g")});
        put(article("bomba", "Bomba", "pza", finished));
        // No article with the id fantasma is written, so the ingredient cannot be found and the
        // message has to take its name from the recipe line.
        recipe("rec-fantasma", "bomba", 1,
               {recipeLine("fantasma", "Fantasma", 1, "pza"), recipeLine("harina", "Harina", 1, "kg")});
        put(article("cajeta", "Cajeta", "pza", finished));
        // Flour is stocked in kg and the article defines no factor for a box, so this line cannot
        // be converted.
        recipe("rec-cajas", "cajeta", 1, {recipeLine("harina", "Harina", 1, "caja")});
        put(article("cero", "Cero", "pza", finished));
        // Scaling divides the planned quantity by the yield, so a yield of 0 has to be caught
        // before that.
        recipe("rec-cero", "cero", 0, {recipeLine("harina", "Harina", 1, "kg")});
        // The recipe is well formed, but what it makes is a raw material and not a finished good.
        recipe("rec-azucar", "azucar", 1, {recipeLine("harina", "Harina", 1, "kg")});

        // Normal stock mode but perishable: being perishable is enough to require an expiry and to
        // give the product a lot.
        put(article("queso", "Queso", "pza", finished, StockMode::normal, true));
        recipe("rec-queso", "queso", 1, {recipeLine("harina", "Harina", 0.5, "kg")});
        put(article("radio", "Radio", "pza", finished, StockMode::serial));
        // One unsold and one sold serial, to show that a number is taken while its unit is in
        // stock and free again once it has been sold.
        serial("radio", "R-OLD", false);
        serial("radio", "R-SOLD", true);
        recipe("rec-radio", "radio", 1, {recipeLine("harina", "Harina", 0.1, "kg")});
        // Both serial-kept and perishable. The lot wins over the serials, as a later row shows.
        put(article("bascula", "Báscula", "pza", finished, StockMode::serial, true));
        recipe("rec-bascula", "bascula", 1, {recipeLine("harina", "Harina", 0.1, "kg")});

        put(article("mermelada", "Mermelada", "pza", finished));
        recipe("rec-mermelada", "mermelada", 1, {recipeLine("fresa", "Fresa", 1, "kg")});
        put(article("yogur", "Yogur", "pza", finished));
        recipe("rec-yogur", "yogur", 1, {recipeLine("cultivo", "Cultivo", 2, "pza")});
        put(article("ensamble", "Ensamble", "pza", finished));
        recipe("rec-ensamble", "ensamble", 1, {recipeLine("chip", "Chip", 2, "pza")});
        put(article("flan", "Flan", "pza", finished));
        recipe("rec-flan", "flan", 1, {recipeLine("leche", "Leche", 1, "l")});
        put(article("natilla", "Natilla", "pza", finished));
        recipe("rec-natilla", "natilla", 1, {recipeLine("crema", "Crema", 1, "l")});
        put(article("bollo", "Bollo", "pza", finished, StockMode::lot));
        // An older lot without a balance beside it. The inventory event must list it together with
        // the new lot.
        lot("bollo", "B-OLD", 2, std::nullopt);
        recipe("rec-bollo", "bollo", 2, {recipeLine("levadura", "Levadura", 1, "pza")});
        put(article("tortilla", "Tortilla", "pza", finished));
        recipe("rec-tortilla", "tortilla", 4, {recipeLine("maiz", "Maíz", 1, "kg")});
        put(article("galleta", "Galleta", "pza", finished));
        recipe("rec-galleta", "galleta", 1,
               {recipeLine("sal", "Sal", 10, "g"), recipeLine("harina", "Harina", 1, "kg")});

        put(article("costeado", "Costeado", "pza", finished));
        // The last two numbers are a fixed overhead of 2 and an overhead of 15 percent on the
        // ingredients, in that order.
        recipe("rec-costo", "costeado", 4, {recipeLine("pieza", "Pieza", 10, "pza")}, 2, 15);
        put(article("paella", "Paella", "pza", finished));
        recipe("rec-paella", "paella", 1, {recipeLine("azafran", "Azafrán", 500, "g")});
        put(article("ensamblado", "Ensamblado", "pza", finished));
        recipe("rec-importado", "ensamblado", 1, {recipeLine("importado", "Importado", 2, "pza")});
    }

    // --- Asking and reading back.

    static BatchRequest request(const VeltoStore& store, const QString& recipeId, double planned,
                                double actual) {
        const auto& recipes = store.lists().recipes;
        const auto found = std::ranges::find(recipes, recipeId, &Recipe::id);
        // The recipe is copied into the request, so a case can alter it without touching the
        // store's list. An id that is not found gives a bare recipe with just that id. The
        // location is left empty, which lets the store pick the warehouse's own.
        return {.recipe = found != recipes.end() ? *found : Recipe{.id = recipeId},
                .plannedQty = planned,
                .actualQty = actual,
                .warehouseId = "wh_main"};
    }

    // Reads from the database and not from the store's lists, so it shows what was really saved.
    std::vector<quarnel::Map> all(const QString& storeName) const {
        std::vector<quarnel::Map> records;
        for (const quarnel::RecordSnapshot& record : fixture.storeRef(storeName).find(*fixture.data.db))
            records.push_back(record.value());
        return records;
    }
    // A missing record gives an empty map instead of an error, so a mistyped key shows up as a
    // wrong value in the comparison that follows.
    quarnel::Map stored(const QString& storeName, const QString& key) const {
        return fixture.get(storeName, key).value_or(quarnel::Map());
    }
    double balanceQty(const QString& key) const {
        return stored("stock_balances", key).value(u"qty").toDouble();
    }
    double itemStock(const QString& itemId) const {
        return stored("items", itemId).value(u"stock").toDouble();
    }
    // The outbox record with that id.
    quarnel::Map event(const QString& id) const { return stored("outbox", id); }
    // The inventory event of an article; each ends in a stamp of its own.
    quarnel::Map inventoryEvent(const QString& itemId) const {
        // Searches by type and article because the id ends in a stamp the case cannot predict. It
        // returns the first match, or an empty map if there is none, so callers can test for
        // absence with isEmpty().
        for (const quarnel::Map& event : all("outbox")) {
            if (event.value(u"type").toText() == "inventory.saved" &&
                event.value(u"entityId").toText() == itemId)
                return event;
        }
        return {};
    }
};

// The stock records a case may change, to show that a refused or planned batch changed none.
struct StockRecords {
    // Whole records are kept, not just quantities, so a changed flag or date counts as a
    // difference too.
    std::vector<quarnel::Map> balances, lots, serials, items;

    explicit StockRecords(const Kitchen& kitchen)
        : balances(kitchen.all("stock_balances"))
        , lots(kitchen.all("stock_lots"))
        , serials(kitchen.all("stock_serials"))
        , items(kitchen.all("items")) {}

    // Compares the four lists member by member, including the order of the records within each.
    bool operator==(const StockRecords&) const = default;
};

// Expects a snapshot taken after start(), and an outbox that start() has emptied. A failing
// QVERIFY leaves just this function, so the calling case still runs its remaining checks.
void verifyNothingWritten(const Kitchen& kitchen, const StockRecords& before) {
    QVERIFY(kitchen.all("production_batches").empty());
    QVERIFY(kitchen.all("stock_movements").empty());
    QVERIFY(kitchen.all("outbox").empty());
    QVERIFY(StockRecords(kitchen) == before);
}

// "<warehouse>[ <lot code>]:<qty taken>" for each consumption movement, in order.
QString consumptionsText(const ProductionPlan& plan) {
    // Turns the plan into one line of text, so a table row can state place, lot, quantity and
    // order together, as in "wh_main L-A:2 wh_main L-B:3".
    QStringList parts;
    for (const StockMovement& movement : plan.movements) {
        if (movement.type != StockMovementType::productionConsume)
            continue;
        const QString lot = movement.lotCode ? " " + *movement.lotCode : QString();
        // Consumption is stored as a negative quantity and the sign is turned here, so a movement
        // of -2 reads as 2 taken.
        parts.append(movement.warehouseId.value_or("?") + lot + ":" + QString::number(-movement.qty));
    }
    return parts.join(' ');
}

// The keys of a map with their numbers, whatever their order.
QMap<QString, double> numbersOf(const quarnel::Value& value) {
    QMap<QString, double> numbers;
    for (const auto& [key, number] : value.toMap())
        numbers.insert(key, number.toDouble());
    return numbers;
}

// Balances come as a list of records. Indexing them by id lets a case compare quantities without
// depending on the order of the list.
QMap<QString, double> balanceNumbersOf(const quarnel::Value& balances) {
    QMap<QString, double> numbers;
    for (const quarnel::Value& balance : balances.toList())
        numbers.insert(balance.toMap().value(u"id").toText(), balance.toMap().value(u"qty").toDouble());
    return numbers;
}

// Keeps the order of the list and writes each lot as code:quantity, so an emptied lot shows as
// "Y-1:0" and is not confused with a missing one.
QStringList lotsOf(const quarnel::Value& lots) {
    QStringList codes;
    for (const quarnel::Value& lot : lots.toList())
        codes.append(lot.toMap().value(u"code").toText() + ":" +
                     QString::number(lot.toMap().value(u"qty").toDouble()));
    return codes;
}

// A request told apart from the usual one (the bread, 10 planned and 10 made at the main place) by
// what a case changes.
struct BatchAsk {
    QString recipeId = "rec-pan";
    double planned = 10;
    double actual = 10;
    QString warehouseId = "wh_main";
    QString locationId{};
    QStringList serials{};
    bool withExpiry = false;
    UserRole role = UserRole::admin;
    bool preparesProducts = true;
    // A copy of a superseded version that still says it is active.
    bool staleCopy = false;
};

} // namespace

// Qt Test needs the type registered before it can be a table column, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(BatchAsk)

class ProductionBatchesTest : public QObject {
    Q_OBJECT

    std::optional<ScopedNow> fixedNow;

private slots:
    // Runs before each table row as well as before each plain case. The fixed moment decides which
    // lots have expired and puts 20260302 into generated lot codes.
    void init() { fixedNow.emplace(productionDay); }
    // Dropping the object ends the fixed clock before the next case sets its own.
    void cleanup() { fixedNow.reset(); }

    void productionSourceLabelShowsEightCharactersOfTheDevice_data() {
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<QString>("label");
        QTest::newRow("shorter than 8") << "ab3de"
                                        << "Caja ab3de";
        // The first eight characters end just before the first dash. The shorter id above must
        // come out whole, without padding.
        QTest::newRow("a whole device id") << "3f2b9c1e-0d4a-4b6f-9e21-7c5d8a1b2c3d"
                                           << "Caja 3f2b9c1e";
    }

    void productionSourceLabelShowsEightCharactersOfTheDevice() {
        QFETCH(QString, deviceId);
        QFETCH(QString, label);
        QCOMPARE(productionSourceLabel(deviceId), label);
    }

    // --- Refusals: the first check that fails names the problem and nothing is written.

    void aRefusedBatchWritesNothing_data() {
        // Each row departs from a valid bread batch in as little as possible, so the message shows
        // which check refused it. Rows that break more than one rule also fix the order of the
        // checks.
        QTest::addColumn<BatchAsk>("ask");
        QTest::addColumn<QString>("error");
        QTest::newRow("preparing is off")
            << BatchAsk{.preparesProducts = false} << "La preparación de productos está apagada.";
        QTest::newRow("a cashier") << BatchAsk{.role = UserRole::cashier}
                                   << "No tienes permiso para registrar producción.";
        QTest::newRow("a kiosk") << BatchAsk{.role = UserRole::kiosk}
                                 << "No tienes permiso para registrar producción.";
        QTest::newRow("an inactive version")
            << BatchAsk{.recipeId = "rec-pan-v1"} << "Usa la receta vigente del producto.";
        // The copy claims to be active, so its own flag is not enough: the store has to compare it
        // with the version in force for the product.
        QTest::newRow("a superseded copy marked active")
            << BatchAsk{.recipeId = "rec-pan-v1", .staleCopy = true} << "Usa la receta vigente del producto.";
        QTest::newRow("nothing planned") << BatchAsk{.planned = 0} << "Indica cantidades mayores a cero.";
        QTest::newRow("less than nothing made")
            << BatchAsk{.actual = -1} << "Indica cantidades mayores a cero.";
        QTest::newRow("a raw material as product")
            << BatchAsk{.recipeId = "rec-azucar"} << "Producto terminado no válido.";
        QTest::newRow("an unknown warehouse")
            << BatchAsk{.warehouseId = "wh_x"} << "Selecciona una bodega válida.";
        QTest::newRow("a closed warehouse")
            << BatchAsk{.warehouseId = "wh_off"} << "Selecciona una bodega válida.";
        // loc_2 exists and is active, but belongs to wh_2 while the request names wh_main.
        QTest::newRow("a location of another warehouse")
            << BatchAsk{.locationId = "loc_2"} << "Selecciona una ubicación válida.";
        QTest::newRow("an unknown location")
            << BatchAsk{.locationId = "loc_x"} << "Selecciona una ubicación válida.";
        QTest::newRow("a yield of 0") << BatchAsk{.recipeId = "rec-cero"} << "Cantidad planeada no válida.";
        QTest::newRow("an ingredient gone")
            << BatchAsk{.recipeId = "rec-fantasma"} << "Falta el insumo Fantasma.";
        QTest::newRow("a unit without conversion") << BatchAsk{.recipeId = "rec-cajas"}
                                                   << "No hay conversión de Caja a Kilogramo. Configura el "
                                                      "factor en el artículo (por ejemplo cuántas "
                                                      "piezas hay en una caja).";
        // Planning 25 with a yield of 10 scales 2000 g by 2.5 to 5 kg. Both warehouses together
        // hold 3.5, so 1.5 is missing.
        QTest::newRow("short by 1.5 over every warehouse")
            << BatchAsk{.recipeId = "rec-chocolate", .planned = 25}
            << "Faltan 1.5 kilogramos de Cacao en polvo.";
        // 2.75 times 2 kg is 5.5 against 3.5. A whole number must be shown without decimals.
        QTest::newRow("short by exactly 2") << BatchAsk{.recipeId = "rec-chocolate", .planned = 27.5}
                                            << "Faltan 2 kilogramos de Cacao en polvo.";
        // 1.7505 times 2 kg is 3.501 against 3.5. A gram is still a shortage and is refused,
        // although the message rounds it to 0.
        QTest::newRow("short by a gram") << BatchAsk{.recipeId = "rec-chocolate", .planned = 17.505}
                                         << "Faltan 0 kilogramos de Cacao en polvo.";
        QTest::newRow("a perishable product without expiry")
            << BatchAsk{.recipeId = "rec-queso", .planned = 1, .actual = 1}
            << "Captura la caducidad del lote terminado.";
        // Two serials for 2.5 units: the check for a whole quantity has to come before the count
        // of serials.
        QTest::newRow("half a serial unit")
            << BatchAsk{.recipeId = "rec-radio", .planned = 1, .actual = 2.5, .serials = {"A", "B"}}
            << "La cantidad producida de un artículo serializado debe ser entera.";
        QTest::newRow("a blank serial")
            << BatchAsk{.recipeId = "rec-radio", .planned = 2, .actual = 2, .serials = {"A", "  "}}
            << "Hay series vacías en Radio.";
        // Serials are trimmed and compared without regard to case, so " R-9 " and "r-9" are one
        // number. The message quotes the second of them.
        QTest::newRow("the same serial in another case")
            << BatchAsk{.recipeId = "rec-radio", .planned = 2, .actual = 2, .serials = {" R-9 ", "r-9"}}
            << "Serie duplicada: r-9";
        // The comparison with serials in stock ignores case as well: r-old matches the stored
        // R-OLD.
        QTest::newRow("a serial in stock")
            << BatchAsk{.recipeId = "rec-radio", .planned = 1, .actual = 1, .serials = {"r-old"}}
            << "La serie r-old ya existe.";
        // R-SOLD gets past the check for existing serials because its unit is sold, so the refusal
        // comes from the count: one serial for two units.
        QTest::newRow("a sold serial is free, but one is missing")
            << BatchAsk{.recipeId = "rec-radio", .planned = 2, .actual = 2, .serials = {"R-SOLD"}}
            << "Debes capturar 2 series para Radio.";
        // A rounding error of 1e-10 still counts as a whole 3. It is neither refused as a fraction
        // nor rounded up to 4.
        QTest::newRow("3 units and a rounding error need 3 serials")
            << BatchAsk{.recipeId = "rec-radio", .planned = 3, .actual = 3 + 1e-10, .serials = {"A", "B"}}
            << "Debes capturar 3 series para Radio.";
        QTest::newRow("a perishable ingredient without lots")
            << BatchAsk{.recipeId = "rec-mermelada", .planned = 1} << "Faltan insumos de Fresa.";
        QTest::newRow("a lot beyond its place's balance")
            << BatchAsk{.recipeId = "rec-yogur", .planned = 1}
            << "No hay suficiente existencia de Cultivo en bodega/ubicación.";
        // 1.5 times 2 chips is 3, which the balance covers, but there are two unsold serials at
        // that place.
        QTest::newRow("fewer unsold serials than the balance")
            << BatchAsk{.recipeId = "rec-ensamble", .planned = 1.5}
            << "No hay suficiente existencia de Chip en bodega/ubicación.";
    }

    void aRefusedBatchWritesNothing() {
        QFETCH(BatchAsk, ask);
        QFETCH(QString, error);
        Kitchen kitchen;
        // Has to happen before start(), so that the store begins with preparing switched off.
        if (!ask.preparesProducts)
            kitchen.fixture.putSetting("prepares_products", "0");
        TestStore& store = kitchen.start(ask.role);
        BatchRequest request = Kitchen::request(store, ask.recipeId, ask.planned, ask.actual);
        request.warehouseId = ask.warehouseId;
        request.locationId = ask.locationId;
        request.serials = ask.serials;
        // Can just turn the flag on, so rows without staleCopy keep whatever the loaded recipe
        // says.
        request.recipe.active = request.recipe.active || ask.staleCopy;
        if (ask.withExpiry)
            request.expiresAt = inDays(30);
        // Taken after start(), so a later difference can come from the batch alone.
        const StockRecords before(kitchen);

        QCOMPARE(refusal([&] { store.prepareBatch(request); }), error);
        verifyNothingWritten(kitchen, before);
        // The list in memory is checked apart from the database, since a refused batch could be
        // missing from one and present in the other.
        QVERIFY(store.lists().productionBatches.empty());
    }

    // --- Planning: what each ingredient gives, worked out from memory alone.

    void planningTakesStockInItsOrder_data() {
        QTest::addColumn<QString>("recipeId");
        QTest::addColumn<double>("planned");
        QTest::addColumn<QString>("taken");
        // Six litres: all of L-A (5 days left), all of L-B (10 days), then 1 from the undated L-N.
        // L-X expired a day earlier and is passed over although it holds 5.
        QTest::newRow("lots by earliest expiry, expired skipped, undated last")
            << "rec-flan" << 6.0 << "wh_main L-A:2 wh_main L-B:3 wh_main L-N:1";
        // Nothing at the destination is still good, so expired lots are allowed and the earliest
        // expiry goes first over all places: C-OLD gives 1 and C-9 gives 2, before the good C-2.
        QTest::newRow("the destination's lots all expired: any lot by expiry")
            << "rec-natilla" << 3.0 << "wh_main C-OLD:1 wh_2 C-9:2";
        // A yield of 2 and 3 planned make 1.5 of yeast. It has no expiry to sort by, so the code
        // decides: all of Y-1, then half of Y-2.
        QTest::newRow("lots of a lasting ingredient by code")
            << "rec-bollo" << 3.0 << "wh_main Y-1:1 wh_main Y-2:0.5";
        // 1.5 times 2000 g is 3 kg: the 2 at the destination go first, then 1 comes from the
        // branch.
        QTest::newRow("the destination's balance first, then other places")
            << "rec-chocolate" << 15.0 << "wh_main:2 wh_2:1";
        // 10 planned over a yield of 4 is a factor of 2.5. With no balance to draw on, the item's
        // undivided stock of 7 counts as being at the destination.
        QTest::newRow("a stock never split into balances, scaled 2.5 times")
            << "rec-tortilla" << 10.0 << "wh_main:2.5";
        QTest::newRow("an ingredient without stock moves nothing") << "rec-galleta" << 1.0 << "wh_main:1";
    }

    void planningTakesStockInItsOrder() {
        QFETCH(QString, recipeId);
        QFETCH(double, planned);
        QFETCH(QString, taken);
        Kitchen kitchen;
        TestStore& store = kitchen.start();
        const StockRecords before(kitchen);

        // The consumption depends on the planned quantity, so the actual 1 has no effect on the
        // text compared here.
        const ProductionPlan plan = store.planBatch(Kitchen::request(store, recipeId, planned, 1));
        QCOMPARE(consumptionsText(plan), taken);
        // The output comes after all consumptions. Other cases rely on this to find it with
        // back().
        QCOMPARE(plan.movements.back().type, StockMovementType::productionOutput);
        verifyNothingWritten(kitchen, before);
    }

    // Salt has a cost but no stock, so it must appear among the batch's consumptions and nowhere
    // in what the plan changes.
    void anIngredientWithoutStockAddsOnlyItsCost() {
        Kitchen kitchen;
        TestStore& store = kitchen.start();
        const ProductionPlan plan = store.planBatch(Kitchen::request(store, "rec-galleta", 1, 1));
        QCOMPARE(plan.batch.consumptions.size(), std::size_t(2));
        QCOMPARE(plan.batch.consumptions.front().itemId, QString("sal"));
        // 10 g become 0.01 kg, the unit of the article. At 20 per kg that is the 0.2 below, as
        // flour has no purchase cost in this kitchen.
        QCOMPARE(plan.batch.consumptions.front().qty, 0.01);
        QCOMPARE(plan.batch.ingredientCost, 0.2);
        QCOMPARE(plan.touchedItems, QStringList({"galleta", "harina"}));
        QVERIFY(std::ranges::none_of(plan.balances, [](const StockBalance& b) { return b.itemId == "sal"; }));
    }

    void aStockNeverSplitIsTakenFromANewBalanceAtTheDestination() {
        Kitchen kitchen;
        TestStore& store = kitchen.start();
        // 12 planned over a yield of 4 takes 3 kg of the 7, which leaves 4. The new balance has to
        // start from the item's stock of 7, not from 0.
        store.prepareBatch(Kitchen::request(store, "rec-tortilla", 12, 12));
        QCOMPARE(kitchen.balanceQty("maiz|wh_main|loc_main"), 4.0);
        QCOMPARE(kitchen.itemStock("maiz"), 4.0);
    }

    void theFinishedProductEntersByItsStockMode_data() {
        QTest::addColumn<QString>("recipeId");
        QTest::addColumn<QString>("lotCode");
        QTest::addColumn<bool>("withExpiry");
        QTest::addColumn<QStringList>("serials");
        QTest::addColumn<double>("actual");
        QTest::addColumn<QString>("finishedLot");
        QTest::addColumn<QStringList>("finishedSerials");
        QTest::addColumn<QString>("batchLotCode");
        // The code is kept on the batch even though the product is not kept by lots, so no
        // finished lot is made.
        QTest::newRow("plain stock keeps the code as typed, trimmed")
            << "rec-pan"
            << " P-7 " << false << QStringList() << 9.0 << "" << QStringList() << "P-7";
        // No code was given, so one is made from the article's upper-case code and the production
        // day.
        QTest::newRow("a lot-kept product without code or expiry")
            << "rec-bollo" << QString() << false << QStringList() << 2.0 << "BOLLO-20260302" << QStringList()
            << "BOLLO-20260302";
        QTest::newRow("a perishable product gets a lot")
            << "rec-queso"
            << " Q-1 " << true << QStringList() << 1.0 << "Q-1" << QStringList() << "Q-1";
        // Case is ignored when looking for duplicates but kept in what is stored, so Ra stays Ra.
        QTest::newRow("serials trimmed, their case kept")
            << "rec-radio" << QString() << false << QStringList({"  Ra ", "rb"}) << 2.0 << ""
            << QStringList({"Ra", "rb"}) << QString();
        // The empty code given here counts as none, so one is generated. The serial X1 is ignored
        // because a lot is made instead.
        QTest::newRow("a perishable serial product gets a lot, no serials")
            << "rec-bascula"
            << "" << true << QStringList({"X1"}) << 1.0 << "BASCULA-20260302" << QStringList()
            << "BASCULA-20260302";
    }

    void theFinishedProductEntersByItsStockMode() {
        QFETCH(QString, recipeId);
        QFETCH(QString, lotCode);
        QFETCH(bool, withExpiry);
        QFETCH(QStringList, serials);
        QFETCH(double, actual);
        QFETCH(QString, finishedLot);
        QFETCH(QStringList, finishedSerials);
        QFETCH(QString, batchLotCode);
        Kitchen kitchen;
        TestStore& store = kitchen.start();
        BatchRequest request = Kitchen::request(store, recipeId, actual, actual);
        // A null string leaves the request's code unset, while an empty one is passed on. The rows
        // use both, and both must lead to a generated code when a lot is needed.
        if (!lotCode.isNull())
            request.lotCode = lotCode;
        if (withExpiry)
            request.expiresAt = inDays(30);
        request.serials = serials;

        const ProductionPlan plan = store.planBatch(request);
        QCOMPARE(plan.finishedLot ? plan.finishedLot->code : QString(""), finishedLot);
        QStringList made;
        for (const StockSerial& serial : plan.newSerials)
            made.append(serial.serial);
        QCOMPARE(made, finishedSerials);
        QCOMPARE(plan.batch.lotCode.value_or(QString()), batchLotCode);
        QCOMPARE(plan.batch.expiresAt, request.expiresAt);
        const StockMovement& output = plan.movements.back();
        QCOMPARE(output.qty, actual);
        // The movement points to the finished lot when there is one and to nothing otherwise, so
        // the output can be traced to the lot it filled.
        QCOMPARE(output.lotId, plan.finishedLot ? std::optional(plan.finishedLot->id) : std::nullopt);
        const QString key = StockBalance::keyFor(plan.batch.finishedItemId, "wh_main", "loc_main");
        // None of these products had a balance before, so the new balance is exactly what was
        // made.
        QCOMPARE(plan.changedBalance(key)->qty, actual);
    }

    void anInactiveLocationOfTheWarehouseIsAccepted() {
        Kitchen kitchen;
        TestStore& store = kitchen.start();
        BatchRequest request = Kitchen::request(store, "rec-pan", 10, 10);
        // An inactive location is still a valid destination if it belongs to the chosen warehouse.
        // A closed warehouse, in contrast, is refused.
        request.locationId = "loc_back";
        const ProductionPlan plan = store.planBatch(request);
        QCOMPARE(plan.batch.locationId, QString("loc_back"));
        QCOMPARE(plan.batch.locationName, QString("Trastienda"));
        QCOMPARE(plan.changedBalance("pan|wh_main|loc_back")->qty, 10.0);
    }

    // --- Costs: unit costs stay exact, the batch's figures are rounded.

    void batchCostsRoundOnlyTheBatchFigures_data() {
        QTest::addColumn<QString>("recipeId");
        QTest::addColumn<double>("planned");
        QTest::addColumn<double>("actual");
        QTest::addColumn<double>("consumptionUnitCost");
        QTest::addColumn<double>("ingredientCost");
        QTest::addColumn<double>("percentOverhead");
        QTest::addColumn<double>("fixedOverhead");
        QTest::addColumn<double>("unitCost");
        // 10 pieces at 1.0004 are 10.004, kept as 10.00. 15 percent of that is 1.50, and with the
        // fixed 2.00 the total is 13.50. Over 4 units that is 3.375, rounded to 3.38.
        QTest::newRow("10.004 of materials, 15 % and 2.00 over 4 units")
            << "rec-costo" << 4.0 << 4.0 << 1.0004 << 10.0 << 1.5 << 2.0 << 3.38;
        // 500 g at 0.004 are 2.00, which works just as long as the unit cost is not rounded first.
        QTest::newRow("bought by the gram")
            << "rec-paella" << 1.0 << 1.0 << 0.004 << 2.0 << 0.0 << 0.0 << 2.0;
        // 1.5 dollars at a rate of 20 are 30 each, so 2 pieces cost 60. The unit cost divides by
        // the 3 made and not by the 1 planned, which gives 20.
        QTest::newRow("received against a dollar order")
            << "rec-importado" << 1.0 << 3.0 << 30.0 << 60.0 << 0.0 << 0.0 << 20.0;
    }

    void batchCostsRoundOnlyTheBatchFigures() {
        QFETCH(QString, recipeId);
        QFETCH(double, planned);
        QFETCH(double, actual);
        QFETCH(double, consumptionUnitCost);
        QFETCH(double, ingredientCost);
        QFETCH(double, percentOverhead);
        QFETCH(double, fixedOverhead);
        QFETCH(double, unitCost);
        Kitchen kitchen;
        TestStore& store = kitchen.start();
        // Must be set before the batch is prepared, since the cost of the dollar receipt is worked
        // out with it.
        store.setInternalUsdRate(20);
        const ProductionBatch batch = store.prepareBatch(Kitchen::request(store, recipeId, planned, actual));
        QCOMPARE(batch.consumptions.front().unitCost, consumptionUnitCost);
        QCOMPARE(batch.ingredientCost, ingredientCost);
        QCOMPARE(batch.percentOverheadCost, percentOverhead);
        QCOMPARE(batch.fixedOverheadCost, fixedOverhead);
        QCOMPARE(batch.unitCost, unitCost);
    }

    // --- The commit: one change with its events.

    void aBatchWritesWhatItTouchedWithItsEvents() {
        Kitchen kitchen;
        TestStore& store = kitchen.start(UserRole::wms);
        // 10 planned and 9 made: the ingredients follow the plan and the output follows what was
        // made, so the two figures must not be mixed up.
        const ProductionBatch batch = store.prepareBatch(Kitchen::request(store, "rec-pan", 10, 9));

        QCOMPARE(batch.status, ProductionBatchStatus::applied);
        QCOMPARE(batch.finishedItemName, QString("Pan"));
        QCOMPARE(batch.userName, std::optional<QString>("Usuario"));
        QVERIFY(batch.id.startsWith("prd_"));
        // What the call returns and what was saved have to be the same record, so callers can use
        // the result without reading it again.
        QCOMPARE(kitchen.stored("production_batches", batch.id), batch.toMap());
        QCOMPARE(store.lists().productionBatches.front().id, batch.id);

        // Only the places taken from and the destination; the negative branch balance stays.
        QCOMPARE(kitchen.balanceQty("harina|wh_main|loc_main"), 8.0);
        QCOMPARE(kitchen.balanceQty("harina|wh_2|loc_2"), -3.0);
        QCOMPARE(kitchen.stored("stock_balances", "harina|wh_2|loc_2").value(u"negativeException"),
                 quarnel::Value(true));
        QCOMPARE(kitchen.balanceQty("azucar|wh_main|loc_main"), 7.0);
        QCOMPARE(kitchen.balanceQty("azucar|wh_main|loc_back"), 1.0);
        QCOMPARE(kitchen.balanceQty("pan|wh_main|loc_main"), 9.0);
        // The item's stock is the sum of its balances: 8 - 3 = 5 for flour and 7 + 1 = 8 for
        // sugar.
        QCOMPARE(kitchen.itemStock("harina"), 5.0);
        QCOMPARE(kitchen.itemStock("azucar"), 8.0);
        QCOMPARE(kitchen.itemStock("pan"), 9.0);
        // Cacao has 3.5 in balances, but its item record still says 0. The batch recalculates the
        // articles it touched and leaves the others as they were.
        QCOMPARE(kitchen.itemStock("cacao"), 0.0);

        QStringList movementIds;
        QStringList movementsSeen;
        for (const quarnel::Map& map : kitchen.all("stock_movements")) {
            const StockMovement movement = StockMovement::fromMap(map);
            QCOMPARE(movement.productionBatchId, std::optional(batch.id));
            QCOMPARE(movement.createdAt, batch.createdAt);
            QCOMPARE(movement.userName, std::optional<QString>("Usuario"));
            movementIds.append(movement.id);
            movementsSeen.append(QStringLiteral("%1 %2 %3 %4/%5")
                                     .arg(stockMovementTypeNames.name(movement.type), movement.itemId)
                                     .arg(movement.qty)
                                     .arg(*movement.warehouseName, *movement.locationName));
        }
        // Sorted because the order in which the movements are read back is not what this case
        // checks.
        movementsSeen.sort();
        QCOMPARE(movementsSeen, QStringList({"productionConsume azucar -1 Bodega principal/General",
                                             "productionConsume harina -2 Bodega principal/General",
                                             "productionOutput pan 9 Bodega principal/General"}));

        // 1 production, 3 movements, 3 inventories, all stamped with the batch's time.
        const std::vector<quarnel::Map> events = kitchen.all("outbox");
        // An extra event, such as one for an article that did not change, would break this count.
        QCOMPARE(events.size(), std::size_t(7));
        for (const quarnel::Map& event : events)
            QCOMPARE(DateTime::parse(event.value(u"createdAt").toText()), batch.createdAt.toUtc());
        // The event has the same id as its movement, so it can be looked up directly, and its
        // payload must equal the stored record.
        for (const QString& movementId : movementIds) {
            const quarnel::Map event = kitchen.event(movementId);
            QCOMPARE(event.value(u"type").toText(), QString("stock_movement.saved"));
            QCOMPARE(event.value(u"entityId").toText(), movementId);
            QCOMPARE(event.value(u"payload").toMap(), kitchen.stored("stock_movements", movementId));
        }

        const QString deviceId = store.settings().deviceId;
        const quarnel::Map production = kitchen.event("production-" + batch.id);
        QCOMPARE(production.value(u"type").toText(), QString("production.saved"));
        QCOMPARE(production.value(u"entityId").toText(), batch.id);
        const quarnel::Map payload = production.value(u"payload").toMap();
        // The payload's keys must be the batch's own, followed by these seven in this order, so
        // adding a field to the event means changing this list.
        std::vector<QString> keys = batch.toMap().keys();
        for (const QString key : {"finishedLot", "finishedSerials", "usedSerials", "movements",
                                  "sourceDeviceId", "sourceLabel", "expectedBalancesBefore"})
            keys.push_back(key);
        QCOMPARE(payload.keys(), keys);
        QVERIFY(payload.value(u"finishedLot").isNull());
        QVERIFY(payload.value(u"finishedSerials").toList().isEmpty());
        QVERIFY(payload.value(u"usedSerials").toList().isEmpty());
        const quarnel::List movements = payload.value(u"movements").toList();
        QCOMPARE(movements.size(), 3);
        QCOMPARE(movements.at(2).toMap().value(u"type").toText(), QString("productionOutput"));
        QCOMPARE(payload.value(u"sourceDeviceId").toText(), deviceId);
        QCOMPARE(payload.value(u"sourceLabel").toText(), "Caja " + deviceId.left(8));
        // The quantities before the batch, for every place of the ingredients, even those nothing
        // was taken from. Bread is absent because it had no balance yet.
        const QMap<QString, double> before{{"azucar|wh_main|loc_back", 1},
                                           {"azucar|wh_main|loc_main", 8},
                                           {"harina|wh_2|loc_2", -3},
                                           {"harina|wh_main|loc_main", 10}};
        QCOMPARE(numbersOf(payload.value(u"expectedBalancesBefore")), before);

        const quarnel::Map flour = kitchen.inventoryEvent("harina");
        QCOMPARE(flour.value(u"type").toText(), QString("inventory.saved"));
        QCOMPARE(flour.value(u"entityId").toText(), QString("harina"));
        const quarnel::Map flourPayload = flour.value(u"payload").toMap();
        QCOMPARE(flourPayload.keys(),
                 std::vector<QString>({"itemId", "sourceDeviceId", "sourceLabel", "operationType",
                                       "productionBatchId", "expectedBalancesBefore", "stock", "lots",
                                       "serials", "balances"}));
        QCOMPARE(flourPayload.value(u"operationType").toText(), QString("production"));
        QCOMPARE(flourPayload.value(u"productionBatchId").toText(), batch.id);
        QCOMPARE(flourPayload.value(u"sourceLabel").toText(), "Caja " + deviceId.left(8));
        QCOMPARE(numbersOf(flourPayload.value(u"expectedBalancesBefore")),
                 (QMap<QString, double>{{"harina|wh_2|loc_2", -3}, {"harina|wh_main|loc_main", 10}}));
        QCOMPARE(flourPayload.value(u"stock").toDouble(), 5.0);
        // The balances are those after the batch, so flour shows 8 here against 10 in
        // expectedBalancesBefore, with the branch unchanged in both.
        QCOMPARE(balanceNumbersOf(flourPayload.value(u"balances")),
                 (QMap<QString, double>{{"harina|wh_2|loc_2", -3}, {"harina|wh_main|loc_main", 8}}));

        const quarnel::Map bread = kitchen.inventoryEvent("pan").value(u"payload").toMap();
        // With no balance beforehand there is nothing to expect, so the map is empty instead of
        // holding a 0.
        QVERIFY(bread.value(u"expectedBalancesBefore").toMap().isEmpty());
        QCOMPARE(bread.value(u"stock").toDouble(), 9.0);
        QCOMPARE(balanceNumbersOf(bread.value(u"balances")),
                 (QMap<QString, double>{{"pan|wh_main|loc_main", 9}}));
        QVERIFY(!kitchen.inventoryEvent("azucar").isEmpty());
    }

    void lotsEmptiedAndMadeAreListedInTheEvents() {
        Kitchen kitchen;
        TestStore& store = kitchen.start();
        // A yield of 2 and 2 planned need exactly the 1 in Y-1, which empties that lot and leaves
        // Y-2 whole.
        const ProductionBatch batch = store.prepareBatch(Kitchen::request(store, "rec-bollo", 2, 2));
        QCOMPARE(batch.consumptions.front().lotCode, std::optional<QString>("Y-1"));

        // Used up, the lot stays with nothing in it.
        QCOMPARE(kitchen.stored("stock_lots", "lot-Y-1").value(u"qty").toDouble(), 0.0);
        QCOMPARE(kitchen.stored("stock_lots", "lot-Y-2").value(u"qty").toDouble(), 1.0);
        QCOMPARE(kitchen.balanceQty("levadura|wh_main|loc_main"), 1.0);

        const auto payloadOf = [&](const QString& itemId) {
            return kitchen.inventoryEvent(itemId).value(u"payload").toMap();
        };
        // The emptied lot has to be in the event with quantity 0, so a receiver can see that it
        // was used up.
        QCOMPARE(lotsOf(payloadOf("levadura").value(u"lots")), QStringList({"Y-1:0", "Y-2:1"}));
        QCOMPARE(lotsOf(payloadOf("bollo").value(u"lots")), QStringList({"B-OLD:2", "BOLLO-20260302:2"}));

        const quarnel::Map production = kitchen.event("production-" + batch.id).value(u"payload").toMap();
        const quarnel::Map finishedLot = production.value(u"finishedLot").toMap();
        QCOMPARE(finishedLot.value(u"code").toText(), QString("BOLLO-20260302"));
        // The finished lot in the event must equal the stored one, so both sides hold the same
        // record.
        QCOMPARE(kitchen.stored("stock_lots", finishedLot.value(u"id").toText()), finishedLot);
        const quarnel::List movements = production.value(u"movements").toList();
        // The output is the second movement here, after the single consumption, and names the lot
        // it went into.
        QCOMPARE(movements.at(1).toMap().value(u"lotId"), finishedLot.value(u"id"));
    }

    // One unit needs 2 chips. S-1 and S-3 are the free ones at the main place, so the sold S-2 is
    // passed over and S-4 at the branch is left alone.
    void serialIngredientsUsedUpAreMarkedSold() {
        Kitchen kitchen;
        TestStore& store = kitchen.start();
        const ProductionBatch batch = store.prepareBatch(Kitchen::request(store, "rec-ensamble", 1, 1));

        QStringList serials;
        for (const QString text : {"S-1", "S-2", "S-3", "S-4"}) {
            const StockSerial serial =
                StockSerial::fromMap(kitchen.stored("stock_serials", "ser-" + QString(text)));
            serials.append(QStringLiteral("%1 %2 %3")
                               .arg(text, serial.sold ? "sold" : "free", serial.saleId.value_or("-")));
        }
        // Serials used in production are marked sold but carry no sale id, which keeps them apart
        // from S-2, sold in sale-1.
        QCOMPARE(serials, QStringList({"S-1 sold -", "S-2 sold sale-1", "S-3 sold -", "S-4 free -"}));
        QCOMPARE(store.availableStock(*store.itemById("chip")), 1.0);
        QCOMPARE(kitchen.balanceQty("chip|wh_main|loc_main"), 1.0);

        const quarnel::Map payload = kitchen.inventoryEvent("chip").value(u"payload").toMap();
        QStringList sold;
        for (const quarnel::Value& serial : payload.value(u"serials").toList()) {
            if (serial.toMap().value(u"sold").toBool())
                sold.append(serial.toMap().value(u"serial").toText());
        }
        // The event lists all serials of the article, so S-2, sold earlier, appears along with the
        // two just used.
        QCOMPARE(sold, QStringList({"S-1", "S-2", "S-3"}));
    }

    // A write that fails halfway must leave the database, the lists in memory and the loaded items
    // as they were, or the screen would show a batch that does not exist.
    void aFailedWriteKeepsNothing() {
        // Declared before the kitchen so that the files outlive the database opened on them.
        const test::MemoryFiles files;
        Kitchen kitchen(files.open());
        TestStore& store = kitchen.start();
        const StockRecords before(kitchen);
        const double flourBefore = store.itemById("harina")->stock;
        // Taken before the failure is set up, to compare the store's lists with their state before
        // the attempt.
        const quarnel::Map listsBefore = test::changedLists(store);

        // Set just before the batch, because the kitchen's own records and the start of the store
        // also have to be written to this file.
        files.faulty->fail({.operation = quarnel::FileOperation::write, .path = files.path});
        QVERIFY_THROWS_EXCEPTION(quarnel::DatabaseException,
                                 store.prepareBatch(Kitchen::request(store, "rec-pan", 10, 10)));
        verifyNothingWritten(kitchen, before);
        QVERIFY(store.lists().productionBatches.empty());
        QCOMPARE(store.itemById("harina")->stock, flourBefore);
        QCOMPARE(test::changedLists(store), listsBefore);
        // Reloading reads the lists from the database again, so anything the failed write had left
        // there would now show.
        store.reload();
        QCOMPARE(test::changedLists(store), listsBefore);
    }
};

VELTO_TEST(ProductionBatchesTest)
#include "tst_production_batches.moc"
