/*
 * Checks what the store takes an ingredient to cost per inventory unit, what a recipe line costs
 * from that, and which lot code it suggests for a finished article. The pantry is written to the
 * database before the store starts, and the dollar rate is then set on the running store. Costs
 * come from receipts where those have usable lines, otherwise from a supplier price marked as
 * estimated, and otherwise are 0. Amounts in dollars are turned into pesos at the set rate.
 */
#include "support/production_samples.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::productionDay;
using test::StoreFixture;

namespace {

// A bare raw material without prices or factors; callers add what their case needs before putting
// it.
CatalogItem ingredient(const QString& id, const QString& unit) {
    CatalogItem item(id, id.toUpper(), "Insumo " + id, ItemKind::product, 1, BusinessKind::retail,
                     InventoryClass::rawMaterial);
    item.inventoryUnit = unit;
    return item;
}

// When unit and toBase are given, price is for one purchase unit: 250 with a toBase of 10 means 25
// per inventory unit. Left out, the price is taken per inventory unit.
ItemSupplierPrice offer(double price, MoneyCurrency currency, bool preferred = false,
                        std::optional<QString> unit = std::nullopt,
                        std::optional<double> toBase = std::nullopt) {
    ItemSupplierPrice supplierPrice;
    supplierPrice.supplierId = "sup-1";
    supplierPrice.purchasePrice = price;
    supplierPrice.currency = currency;
    supplierPrice.preferred = preferred;
    supplierPrice.purchaseUnit = unit;
    supplierPrice.purchaseUnitToBase = toBase;
    return supplierPrice;
}

// Purchase and base amounts are set equal, so a line is bought in the article's own inventory unit
// and its cost needs no unit conversion.
PurchaseLine received(const QString& itemId, double baseQty, double unitCostBase) {
    PurchaseLine line;
    line.itemId = itemId;
    line.name = itemId;
    line.qty = baseQty;
    line.baseQty = baseQty;
    line.unitCostBase = unitCostBase;
    line.unitCost = unitCostBase;
    return line;
}

// A pantry whose articles each show one way of knowing what an ingredient costs.
struct Pantry {
    // Owned here, so the store started from it stays usable as long as the pantry lives.
    StoreFixture fixture;
    // Counts the receipts written so far and supplies their ids, rc-1, rc-2 and so on, so that no
    // receipt reuses another's key.
    qsizetype receipts = 0;

    void article(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }
    // The currency of a receipt is set here, on the order it refers to; the receipts written below
    // carry none themselves.
    void order(const QString& id, MoneyCurrency currency) const {
        PurchaseOrder order;
        order.id = id;
        order.createdAt = productionDay;
        order.updatedAt = productionDay;
        order.currency = currency;
        fixture.put("purchase_orders", id, order.toMap());
    }
    // Without an order id the costs count as pesos. Not const, because each call advances the
    // counter.
    void receipt(const std::optional<QString>& orderId, const std::vector<PurchaseLine>& lines) {
        Purchase purchase;
        purchase.id = QStringLiteral("rc-%1").arg(++receipts);
        purchase.createdAt = productionDay;
        purchase.purchaseOrderId = orderId;
        purchase.lines = lines;
        fixture.put("purchases", purchase.id, purchase.toMap());
    }
    // Gives the article supplier prices only, so its cost has to be estimated unless a receipt is
    // added for it.
    void priced(const QString& id, const std::vector<ItemSupplierPrice>& prices) const {
        CatalogItem item = ingredient(id, "pza");
        item.supplierPrices = prices;
        article(item);
    }

    void write() {
        order("po-usd", MoneyCurrency::usd);
        order("po-mxn", MoneyCurrency::mxn);
        // The list holds string literals, and each one is converted to a QString of its own for
        // the call.
        for (const QString id : {"promedio", "dolares", "mezcla", "orden-pesos", "orden-borrada", "kg40"})
            article(ingredient(id, "kg"));
        article(ingredient("gramos", "g"));
        // Weighted by quantity: (10 × 20 + 30 × 24) / 40 = 23, where a plain mean would give 22.
        receipt(std::nullopt, {received("promedio", 10, 20), received("promedio", 30, 24)});
        // The line for mezcla is the dollar half of its cost; the peso half follows in the next
        // receipt. At 17.5 the average is (10 × 17.5 + 10 × 20) / 20 = 18.75.
        receipt("po-usd", {received("dolares", 10, 2), received("mezcla", 10, 1)});
        receipt(std::nullopt, {received("mezcla", 10, 20), received("kg40", 1, 40)});
        receipt("po-mxn", {received("orden-pesos", 10, 3)});
        // No order po-borrada is ever put, so the reference leads nowhere and the cost of 4 is
        // read as pesos.
        receipt("po-borrada", {received("orden-borrada", 10, 4)});
        // The cost is far below a cent, so rounding it to two decimals would turn it into 0.
        receipt(std::nullopt, {received("gramos", 5000, 0.004)});

        // The factor in the supplier price serves the unit cost, 250 / 10 = 25; the article's own
        // factor serves recipe lines written in caja.
        CatalogItem boxed = ingredient("caja", "pza");
        boxed.supplierPrices = {offer(250, MoneyCurrency::mxn, true, "caja", 10)};
        boxed.unitFactors = {UnitFactor{.fromUnit = "caja", .factor = 10}};
        article(boxed);
        priced("precio-dolares", {offer(2, MoneyCurrency::usd, true)});
        priced("primero", {offer(7, MoneyCurrency::mxn), offer(9, MoneyCurrency::mxn)});
        priced("preferido", {offer(7, MoneyCurrency::mxn), offer(9, MoneyCurrency::mxn, true)});
        priced("precio-cero", {offer(0, MoneyCurrency::mxn, true)});
        priced("lineas-vacias", {offer(12, MoneyCurrency::mxn, true)});
        // Neither line may count: one has no quantity, the other no cost. Taking in the second
        // would make the cost 0 instead of falling back to the supplier price of 12.
        receipt(std::nullopt, {received("lineas-vacias", 0, 50), received("lineas-vacias", 10, 0)});
        article(ingredient("nada", "pza"));
    }
};

} // namespace

class ProductionCostsTest : public QObject {
    Q_OBJECT

    Pantry pantry;
    test::TestStore* store = nullptr;

private slots:
    void initTestCase() {
        pantry.write();
        store = &pantry.fixture.start();
        store->signIn(UserRole::admin);
        // Two dollars become 35 pesos, the figure expected for dolares and for precio-dolares.
        store->setInternalUsdRate(17.5);
    }

    // The last column separates costs known from receipts, false, from supplier prices and unknown
    // costs, true. A cost of 0 is thus reported as an estimate.
    void anIngredientCostsWhatItWasBoughtFor_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<double>("cost");
        QTest::addColumn<bool>("estimated");
        QTest::newRow("receipts weighted by quantity") << "promedio" << 23.0 << false;
        QTest::newRow("received against a dollar order") << "dolares" << 35.0 << false;
        QTest::newRow("dollars and pesos averaged in pesos") << "mezcla" << 18.75 << false;
        QTest::newRow("received against a peso order") << "orden-pesos" << 3.0 << false;
        QTest::newRow("its order is gone: pesos") << "orden-borrada" << 4.0 << false;
        QTest::newRow("bought by the gram, not rounded away") << "gramos" << 0.004 << false;
        QTest::newRow("receipt lines without quantity or cost") << "lineas-vacias" << 12.0 << true;
        QTest::newRow("a supplier's box of ten") << "caja" << 25.0 << true;
        QTest::newRow("a supplier price in dollars") << "precio-dolares" << 35.0 << true;
        // Without a preferred offer the order of the list decides, so 7 is taken before 9; in
        // preferido the mark overrides that order.
        QTest::newRow("no preferred price: the first") << "primero" << 7.0 << true;
        QTest::newRow("the preferred price") << "preferido" << 9.0 << true;
        QTest::newRow("a price of 0") << "precio-cero" << 0.0 << true;
        QTest::newRow("nothing known") << "nada" << 0.0 << true;
        QTest::newRow("not in the catalogue") << "fantasma" << 0.0 << true;
    }

    void anIngredientCostsWhatItWasBoughtFor() {
        QFETCH(QString, itemId);
        QFETCH(double, cost);
        QFETCH(bool, estimated);
        const IngredientUnitCost info = store->ingredientUnitCostInfo(itemId);
        QCOMPARE(info.cost, cost);
        QCOMPARE(info.estimated, estimated);
        // The short form must agree with the detailed one for the same article.
        QCOMPARE(store->ingredientUnitCost(itemId), cost);
    }

    void aRecipeLineCostsItsQuantityInTheIngredientsUnit_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("cost");
        // The quantity is converted before it is priced: 250 g is 0.25 kg, at 40 a kilogram 10.
        QTest::newRow("250 g of an ingredient kept in kg") << "kg40"
                                                           << "g" << 250.0 << 10.0;
        QTest::newRow("500 g at 0.004 a gram") << "gramos"
                                               << "g" << 500.0 << 2.0;
        // Two boxes are 20 pieces at 25 each, 500.
        QTest::newRow("boxes through the article's factor") << "caja"
                                                            << "caja" << 2.0 << 500.0;
        // An unknown article costs 0 and raises no error, even though there is no inventory unit
        // to convert to.
        QTest::newRow("an unknown article") << "fantasma"
                                            << "kg" << 3.0 << 0.0;
    }

    void aRecipeLineCostsItsQuantityInTheIngredientsUnit() {
        QFETCH(QString, itemId);
        QFETCH(QString, unit);
        QFETCH(double, qty);
        QFETCH(double, cost);
        QCOMPARE(store->recipeLineCost(itemId, unit, qty), cost);
    }

    void aUnitWithoutConversionRaisesItsError() {
        // kg40 exists and has no factors, so going from pieces to kilograms must be refused and
        // not priced at 0. The message is shown to users, hence the comparison of its full text.
        const QString message = test::refusal([&] { store->recipeLineCost("kg40", "pza", 1); });
        QCOMPARE(message, QStringLiteral("No hay conversión de Pieza a Kilogramo. Configura el factor en el "
                                         "artículo (por ejemplo cuántas piezas hay en una caja)."));
    }

    void theSuggestedLotCodeIsTheSkuAndTheDay_data() {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("code");
        QTest::newRow("blanks around, lower case, a dash") << "  pan-01 "
                                                           << "PAN01-20260302";
        // The code is put in capitals first and then keeps only plain letters and digits: ÑANDÚ
        // loses its first and last letter.
        QTest::newRow("accented capitals are dropped") << "ñandú"
                                                       << "AND-20260302";
        QTest::newRow("empty") << ""
                               << "PT-20260302";
        QTest::newRow("blank") << "   "
                               << "PT-20260302";
        // PT stands in only for a blank sku. This one is not blank, so it loses its symbols
        // afterwards and leaves nothing before the dash.
        QTest::newRow("only symbols") << "#$%"
                                      << "-20260302";
    }

    void theSuggestedLotCodeIsTheSkuAndTheDay() {
        QFETCH(QString, sku);
        QFETCH(QString, code);
        // Holds the clock at productionDay while this object lives; without it the date in the
        // code would change with the day of the run.
        const ScopedNow fixed(productionDay);
        CatalogItem item = ingredient("pt", "pza");
        item.sku = sku;
        QCOMPARE(store->suggestFinishedLotCode(item), code);
    }
};

VELTO_TEST(ProductionCostsTest)
#include "tst_production_costs.moc"
