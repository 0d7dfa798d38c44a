/*
 * Checks how many units of a finished article the store says current stock allows, which recipe
 * version it works from, and which production batches it counts as operational. Records go
 * straight into a fixture's database first; the store is then started on them and queried. Most
 * tests share one bakery and only read from it, so their order does not matter, while the test
 * that needs a different setting builds its own. A capacity is the smallest ratio of stock to need
 * among the recipe's lines, times the recipe's yield.
 */
#include "support/production_samples.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::recipeLine;
using test::StoreFixture;

namespace {

// Writes a bakery's articles, stock and recipes straight into its database.
struct BakeryWriter {
    // Held by reference, so a writer must not outlive its fixture. Putting a record changes no
    // member here, which lets the methods be const.
    const StoreFixture& fixture;

    // Puts the article and its one balance together. The key is built from the same item,
    // warehouse and location that the balance carries in its fields, so the two agree. The
    // quantity counts in the article's inventory unit: 5 for harina means 5 kg.
    void ingredient(const QString& id, const QString& name, const QString& unit, double qty,
                    const std::vector<UnitFactor>& factors = {}) const {
        CatalogItem item(id, id.toUpper(), name, ItemKind::product, 1, BusinessKind::retail,
                         InventoryClass::rawMaterial);
        item.inventoryUnit = unit;
        item.unitFactors = factors;
        fixture.put("items", item.id, item.toMap());
        const QString key = StockBalance::keyFor(id, "wh_main", "loc_main");
        fixture.put(
            "stock_balances", key,
            StockBalance{
                .id = key, .itemId = id, .warehouseId = "wh_main", .locationId = "loc_main", .qty = qty}
                .toMap());
    }

    // Writes no balance. With StockMode::none a recipe line on this article is passed over instead
    // of limiting the capacity to 0.
    void unlimitedIngredient(const QString& id, const QString& name) const {
        CatalogItem item(id, id.toUpper(), name, ItemKind::product, 1, BusinessKind::retail,
                         InventoryClass::rawMaterial);
        item.stockMode = StockMode::none;
        fixture.put("items", item.id, item.toMap());
    }

    // The name is derived from the id, which lets the tests expect "Producto " plus the id without
    // a column for it.
    void product(const QString& id) const {
        const CatalogItem item(id, id.toUpper(), "Producto " + id, ItemKind::product, 20,
                               BusinessKind::retail, InventoryClass::finishedGood);
        fixture.put("items", item.id, item.toMap());
    }

    // A larger day makes a later batch, and the order expected in onlyAppliedBatchesCount rests on
    // that.
    void batch(const QString& id, int day, ProductionBatchStatus status) const {
        const ProductionBatch batch{.id = id,
                                    .finishedItemId = "pan",
                                    .createdAt = DateTime::local(2025, 5, day, 9),
                                    .status = status};
        fixture.put("production_batches", batch.id, batch.toMap());
    }

    // The version is part of the record id, so versions of one article's recipe stay side by side,
    // as rec-versiones-v1 and rec-versiones-v2. The article itself need not exist.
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
};

// Both callers run this before start(), so the store comes up with the whole bakery in place. The
// quantities are chosen together with the expected capacities; changing a stock here shifts the
// results of each recipe that uses it.
void writeBakery(const StoreFixture& fixture) {
    const BakeryWriter bakery{fixture};
    fixture.put("warehouses", "wh_main",
                Warehouse{.id = "wh_main", .name = "Bodega principal", .isDefault = true}.toMap());
    bakery.ingredient("harina", "Harina", "kg", 5);
    bakery.ingredient("azucar", "Azúcar", "kg", 50);
    // One caja is 12 pza, so the recipe for docena needs 12 of the 30 eggs per batch and yields 30
    // / 12 = 2.5.
    bakery.ingredient("huevo", "Huevo", "pza", 30, {UnitFactor{.fromUnit = "caja", .factor = 12}});
    bakery.ingredient("leche", "Leche", "pza", 100);
    bakery.ingredient("mantequilla", "Mantequilla", "pza", 6);
    bakery.unlimitedIngredient("sal", "Sal");

    bakery.product("pan");
    // 2000 g is 2 kg of the 5 kg in stock, enough for 2.5 batches of 12, or 30 units. The sugar
    // would last for 100 batches.
    bakery.recipe("pan", 12,
                  {recipeLine("harina", "Harina de trigo", 2000, "g"),
                   recipeLine("azucar", "Azúcar", 500, "g"), recipeLine("sal", "Sal", 10, "pza")});
    bakery.product("empate");
    // Both lines allow exactly 3 batches, 30 / 10 and 6 / 2, so only the order of the lines
    // decides which one is named as limiting.
    bakery.recipe(
        "empate", 1,
        {recipeLine("huevo", "Huevos", 10, "pza"), recipeLine("mantequilla", "Mantequilla", 2, "pza")});
    bakery.product("omitido");
    // Each line is skipped for a different reason: a quantity of 0, an article that is not in the
    // catalogue, and stock without limit.
    bakery.recipe("omitido", 4,
                  {recipeLine("harina", "Harina", 0, "kg"), recipeLine("fantasma", "Fantasma", 1, "pza"),
                   recipeLine("sal", "Sal", 1, "pza")});
    bakery.product("cajas");
    // Butter alone would allow one batch, 6 units. Leche has no factor from caja to pza, so its
    // line cannot be converted and brings the capacity to 0.
    bakery.recipe("cajas", 6,
                  {recipeLine("mantequilla", "Mantequilla", 6, "pza"),
                   recipeLine("leche", "Leche en caja", 1, "caja"), recipeLine("azucar", "Azúcar", 1, "kg")});
    bakery.product("docena");
    bakery.recipe("docena", 1, {recipeLine("huevo", "Huevos", 1, "caja")});
    bakery.product("tercio");
    // 6 / 18 is 0.333..., which shows both the rounding and that a capacity may be less than one
    // batch.
    bakery.recipe("tercio", 1, {recipeLine("mantequilla", "Mantequilla", 18, "pza")});
    bakery.product("sin-receta");
    bakery.product("rendimiento-cero");
    bakery.recipe("rendimiento-cero", 0, {recipeLine("huevo", "Huevos", 1, "pza")});
    bakery.product("inactiva");
    bakery.recipe("inactiva", 1, {recipeLine("huevo", "Huevos", 1, "pza")}, 1, false);
    bakery.product("versiones");
    // The three versions would give 3, 6 and 30 units from 30 eggs, so the result tells which one
    // was used. The highest number is inactive and must lose to version 2.
    bakery.recipe("versiones", 1, {recipeLine("huevo", "Huevos", 10, "pza")}, 1);
    bakery.recipe("versiones", 1, {recipeLine("huevo", "Huevos", 5, "pza")}, 2);
    bakery.recipe("versiones", 1, {recipeLine("huevo", "Huevos", 1, "pza")}, 3, false);
    // No article with this id is written, which stands for a recipe left behind by a deleted
    // article.
    bakery.recipe("borrado", 1, {recipeLine("huevo", "Huevos", 1, "pza")});
    // Only finished articles count among the capacities, whatever has a recipe.
    bakery.recipe("leche", 1, {recipeLine("azucar", "Azúcar", 1, "kg")});
    fixture.putSetting("prepares_products", QStringLiteral("1"));

    bakery.batch("prd-old", 3, ProductionBatchStatus::applied);
    // The other statuses lie between and after the applied batches in time, so a filter by date
    // alone could not produce the expected list.
    bakery.batch("prd-set-aside", 4, ProductionBatchStatus::pendingConflict);
    bakery.batch("prd-new", 5, ProductionBatchStatus::applied);
    bakery.batch("prd-rejected", 6, ProductionBatchStatus::rejected);
    bakery.batch("prd-reversed", 7, ProductionBatchStatus::reversed);
}

} // namespace

class ProductionCapacityTest : public QObject {
    Q_OBJECT

    StoreFixture fixture;
    // Points at the store that fixture.start() returns by reference; it is null until initTestCase
    // has run.
    const VeltoStore* bakery = nullptr;

private slots:
    void initTestCase() {
        writeBakery(fixture);
        bakery = &fixture.start();
    }

    void theScarcestIngredientLimits_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<double>("maxUnits");
        QTest::addColumn<QString>("limiting");
        QTest::newRow("2 kg of 5 kg, yield 12") << "pan" << 30.0 << "Harina de trigo";
        QTest::newRow("a tie keeps the first line") << "empate" << 3.0 << "Huevos";
        // With no line left to limit anything, the result is 0 under the general label "Insumos",
        // not an absent capacity.
        QTest::newRow("every line skipped") << "omitido" << 0.0 << "Insumos";
        // The label here is the article's name, Leche, although the recipe line calls it "Leche en
        // caja".
        QTest::newRow("a unit without factor") << "cajas" << 0.0 << "Leche";
        QTest::newRow("through the article's factor") << "docena" << 2.5 << "Huevos";
        QTest::newRow("two decimals, not whole batches") << "tercio" << 0.33 << "Mantequilla";
        QTest::newRow("the newest active version") << "versiones" << 6.0 << "Huevos";
    }

    void theScarcestIngredientLimits() {
        QFETCH(QString, itemId);
        QFETCH(double, maxUnits);
        QFETCH(QString, limiting);
        const auto capacity = bakery->productionCapacityFor(itemId);
        // A failed check leaves the test function, so the dereferences below are reached only with
        // a value.
        QVERIFY(capacity);
        QCOMPARE(capacity->itemName, "Producto " + itemId);
        QCOMPARE(capacity->maxUnits, maxUnits);
        QCOMPARE(capacity->limitingIngredient, limiting);
    }

    void nothingToMake_data() {
        QTest::addColumn<QString>("itemId");
        QTest::newRow("no recipe") << "sin-receta";
        QTest::newRow("yield 0") << "rendimiento-cero";
        QTest::newRow("only an inactive recipe") << "inactiva";
        QTest::newRow("recipe of a deleted article") << "borrado";
    }

    // These cases give no capacity at all, unlike omitido and cajas, which have one of 0.
    void nothingToMake() {
        QFETCH(QString, itemId);
        QVERIFY(!bakery->productionCapacityFor(itemId));
    }

    // Articles without a usable recipe are missing from the list, while those with a capacity of 0
    // stay in it, at the end.
    void everyFinishedArticleLargestFirst() {
        QStringList capacities;
        for (const ProductionCapacity& capacity : bakery->productionCapacities())
            capacities.append(capacity.itemName + " " + QString::number(capacity.maxUnits));
        // Equal capacities keep the catalogue's order by name.
        QCOMPARE(capacities, QStringList({"Producto pan 30", "Producto versiones 6", "Producto empate 3",
                                          "Producto docena 2.5", "Producto tercio 0.33", "Producto cajas 0",
                                          "Producto omitido 0"}));
    }

    void noCapacitiesWhileTheBusinessDoesNotPrepareProducts() {
        StoreFixture off;
        writeBakery(off);
        // Replaces the "1" that writeBakery has just put, so it has to come after that call and
        // before start().
        off.putSetting("prepares_products", QStringLiteral("0"));
        const VeltoStore& store = off.start();
        QVERIFY(store.productionCapacities().empty());
        // The setting empties only the list; asking for a single article still gets an answer.
        QVERIFY(store.productionCapacityFor("pan"));
    }

    void onlyAppliedBatchesCount() {
        QStringList ids;
        for (const ProductionBatch& batch : bakery->operationalProductionBatches())
            ids.append(batch.id);
        // The later batch comes first, although prd-old was written before it.
        QCOMPARE(ids, QStringList({"prd-new", "prd-old"}));
    }

    void theActiveRecipeIsTheNewestActiveVersion() {
        const Recipe* recipe = bakery->activeRecipeFor("versiones");
        QVERIFY(recipe);
        QCOMPARE(recipe->version, qint64(2));
        QVERIFY(!bakery->activeRecipeFor("inactiva"));
        QVERIFY(!bakery->activeRecipeFor("sin-receta"));
        // Finding a recipe does not require its article, whereas productionCapacityFor gives
        // nothing for the same id.
        QCOMPARE(bakery->activeRecipeFor("borrado")->finishedItemId, QString("borrado"));
    }
};

VELTO_TEST(ProductionCapacityTest)
#include "tst_production_capacity.moc"
