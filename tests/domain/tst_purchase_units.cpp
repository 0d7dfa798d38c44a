/*
 * Checks how a purchase in one unit is converted to the inventory unit of an article. A row
 * describes article, supplier price and purchase in one UnitsInput, which the helpers turn into
 * real objects and pass to resolvePurchaseUnits. The result is checked as numbers, as Spanish
 * texts and as a receipt line. Purchases that cannot be converted must throw with an exact
 * message.
 */
#include "domain/purchases/purchase_units.h"
#include "domain/units/unit_conversion.h"

#include <QTest>

using namespace velto;

namespace {

// The defaults describe one piece at no cost, without a supplier price, so a row names only what
// it varies. Designated initializers must follow the order of declaration, so moving a field here
// breaks rows that use it.
struct UnitsInput {
    QString inventoryUnit = "pza";
    std::vector<UnitFactor> unitFactors{};
    std::optional<QString> priceUnit{};
    std::optional<double> priceFactor{};
    double qty = 1;
    double unitCost = 0;
    std::optional<QString> selectedUnit{};
    QHash<QString, QString> customLabels{};
};

CatalogItem articleFor(const UnitsInput& input) {
    CatalogItem item("A", "TOR-1", "Tornillo", ItemKind::product, 10, BusinessKind::retail);
    item.inventoryUnit = input.inventoryUnit;
    item.unitFactors = input.unitFactors;
    return item;
}

std::optional<ItemSupplierPrice> priceFor(const UnitsInput& input) {
    // With neither unit nor factor there is no supplier price at all. A unit alone still makes
    // one, which is how the test of a supplier box without a factor gets its input.
    if (!input.priceUnit && !input.priceFactor)
        return std::nullopt;
    ItemSupplierPrice price;
    price.supplierId = "s1";
    price.purchaseUnit = input.priceUnit;
    price.purchaseUnitToBase = input.priceFactor;
    return price;
}

// Quantity and cost are given in the purchase unit, not in the inventory unit.
PurchaseUnitResolution resolve(const UnitsInput& input) {
    return resolvePurchaseUnits(articleFor(input), priceFor(input), input.qty, input.unitCost,
                                input.selectedUnit, UnitLabels(input.customLabels));
}

UnitFactor factorOf(const QString& unit, double factor) {
    UnitFactor entry;
    entry.fromUnit = unit;
    entry.factor = factor;
    return entry;
}

} // namespace

// QTest columns need their type known to Qt's meta-type system. The macro has to stand outside any
// namespace and after the full definition of the struct.
Q_DECLARE_METATYPE(UnitsInput)

class TestPurchaseUnits : public QObject {
    Q_OBJECT

private slots:
    void resolves_data() {
        QTest::addColumn<UnitsInput>("input");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("baseQty");
        QTest::addColumn<double>("unitCostBase");
        QTest::addColumn<bool>("sameUnit");
        QTest::addColumn<bool>("mismatch");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("kardexNote");

        // With no unit selected, the supplier's unit is used. Quantity is multiplied by the factor
        // and cost divided by it: 2 × 12 = 24 pieces and 240 / 12 = 20 per piece.
        QTest::newRow("supplier box of twelve")
            << UnitsInput{.priceUnit = "caja", .priceFactor = 12, .qty = 2, .unitCost = 240} << "caja" << 12.0
            << 24.0 << 20.0 << false << false << "2 cajas × 12 piezas = 24 piezas"
            << "Recibido 2 cajas × 12 piezas = 24 piezas";
        // No factor is stored anywhere, so the standard one between grams and kilograms applies:
        // 500 × 0.001 = 0.5 kg, and 0.2 / 0.001 = 200 per kg.
        QTest::newRow("grams of a kilogram article")
            << UnitsInput{.inventoryUnit = "kg", .qty = 500, .unitCost = 0.2, .selectedUnit = "g"} << "g"
            << 0.001 << 0.5 << 200.0 << false << false << "500 gramos × 0.001 kilogramos = 0.5 kilogramos"
            << "Recibido 500 gramos × 0.001 kilogramos = 0.5 kilogramos";
        // The inventory unit is normalised too: "KG " is trimmed and lowered to "kg" and then
        // counts as the same unit.
        QTest::newRow("kilograms of a kilogram article")
            << UnitsInput{.inventoryUnit = "KG ", .qty = 3, .unitCost = 30} << "kg" << 1.0 << 3.0 << 30.0
            << true << false << "3 kilogramos (= 3 kilogramos)"
            << "Recibido 3 kilogramos";
        // An empty selection differs from none: it picks the inventory unit and ignores the
        // supplier's box, so the factor is 1 and not 12.
        QTest::newRow("empty selection means the inventory unit")
            << UnitsInput{.priceUnit = "caja", .priceFactor = 12, .qty = 3, .unitCost = 5, .selectedUnit = ""}
            << "pza" << 1.0 << 3.0 << 5.0 << true << false << "3 piezas (= 3 piezas)"
            << "Recibido 3 piezas";
        // sameUnit tells whether the units are equal, not whether the factor is 1. The texts take
        // the short form in both cases, without the multiplication.
        QTest::newRow("other unit with factor exactly 1")
            << UnitsInput{.priceUnit = "paquete", .priceFactor = 1, .qty = 3, .unitCost = 5} << "paquete"
            << 1.0 << 3.0 << 5.0 << false << false << "3 paquetes (= 3 piezas)"
            << "Recibido 3 paquetes";
        QTest::newRow("selected unit normalised")
            << UnitsInput{.priceUnit = "caja",
                          .priceFactor = 12,
                          .qty = 1,
                          .unitCost = 24,
                          .selectedUnit = " CAJA"}
            << "caja" << 12.0 << 12.0 << 2.0 << false << false << "1 caja × 12 piezas = 12 piezas"
            << "Recibido 1 caja × 12 piezas = 12 piezas";
        // The supplier's 12 applies only to its own unit. For a bag the article's factor is used:
        // 2 × 5 = 10 pieces at 10 / 5 = 2.
        QTest::newRow("article factor for another selected unit")
            << UnitsInput{.unitFactors = {factorOf("bolsa", 5)},
                          .priceUnit = "caja",
                          .priceFactor = 12,
                          .qty = 2,
                          .unitCost = 10,
                          .selectedUnit = "bolsa"}
            << "bolsa" << 5.0 << 10.0 << 2.0 << false << false << "2 bolsas × 5 piezas = 10 piezas"
            << "Recibido 2 bolsas × 5 piezas = 10 piezas";
        QTest::newRow("supplier factor wins over the article's")
            << UnitsInput{.unitFactors = {factorOf("caja", 10)},
                          .priceUnit = "caja",
                          .priceFactor = 12,
                          .qty = 1}
            << "caja" << 12.0 << 12.0 << 0.0 << false << false << "1 caja × 12 piezas = 12 piezas"
            << "Recibido 1 caja × 12 piezas = 12 piezas";
        // A factor of 0 is treated as not stated, so the article's 10 is used instead of an error
        // or a division by zero.
        QTest::newRow("unusable supplier factor falls to the article's")
            << UnitsInput{.unitFactors = {factorOf("caja", 10)},
                          .priceUnit = "caja",
                          .priceFactor = 0,
                          .qty = 1}
            << "caja" << 10.0 << 10.0 << 0.0 << false << false << "1 caja × 10 piezas = 10 piezas"
            << "Recibido 1 caja × 10 piezas = 10 piezas";
        // The standard says 1000 g, but the stated 950 is still used: 2 × 950 = 1900 g at 95 / 950
        // = 0.1. The conflict only sets the mismatch flag.
        QTest::newRow("stated factor against the standard")
            << UnitsInput{.inventoryUnit = "g",
                          .priceUnit = "kg",
                          .priceFactor = 950,
                          .qty = 2,
                          .unitCost = 95}
            << "kg" << 950.0 << 1900.0 << 0.1 << false << true << "2 kilogramos × 950 gramos = 1900 gramos"
            << "Recibido 2 kilogramos × 950 gramos = 1900 gramos";
        // Six decimals are a matter of display only. The factor itself keeps its precision, so 1.5
        // × 1/3 gives 0.5 and 1 divided by 1/3 gives 3.
        QTest::newRow("fractions written with six decimals")
            << UnitsInput{.priceUnit = "bolsa", .priceFactor = 1.0 / 3.0, .qty = 1.5, .unitCost = 1}
            << "bolsa" << 1.0 / 3.0 << 0.5 << 3.0 << false << false
            << "1.5 bolsas × 0.333333 piezas = 0.5 piezas"
            << "Recibido 1.5 bolsas × 0.333333 piezas = 0.5 piezas";
        // Inside a sentence the label is written in lower case, and a business label gets no
        // plural ending even for a quantity of 2.
        QTest::newRow("business unit named by its label")
            << UnitsInput{.unitFactors = {factorOf("bulto", 25)},
                          .qty = 2,
                          .unitCost = 50,
                          .selectedUnit = "Bulto",
                          .customLabels = {{"bulto", "Bulto 25"}}}
            << "bulto" << 25.0 << 50.0 << 2.0 << false << false << "2 bulto 25 × 25 piezas = 50 piezas"
            << "Recibido 2 bulto 25 × 25 piezas = 50 piezas";
        // Custom labels for "caja" and "pza" are ignored, as both units already have system names.
        QTest::newRow("system label wins over a business one")
            << UnitsInput{.priceUnit = "caja",
                          .priceFactor = 12,
                          .qty = 1,
                          .customLabels = {{"caja", "Cajón"}, {"pza", "Unidad"}}}
            << "caja" << 12.0 << 12.0 << 0.0 << false << false << "1 caja × 12 piezas = 12 piezas"
            << "Recibido 1 caja × 12 piezas = 12 piezas";
    }
    void resolves() {
        QFETCH(UnitsInput, input);
        QFETCH(QString, unit);
        QFETCH(double, factor);
        QFETCH(double, baseQty);
        QFETCH(double, unitCostBase);
        QFETCH(bool, sameUnit);
        QFETCH(bool, mismatch);
        QFETCH(QString, summary);
        QFETCH(QString, kardexNote);
        const PurchaseUnitResolution resolution = resolve(input);
        // Left as the row states it, so for "KG " the texts must normalise the unit themselves.
        // Only the comparison of configLabel below normalises it first.
        const QString baseUnit = articleFor(input).inventoryUnit;
        QCOMPARE(resolution.unit, unit);
        // QCOMPARE compares doubles with a small tolerance; the exact rounding is checked in
        // baseQuantityIsRoundedButUnitCostIsNot.
        QCOMPARE(resolution.factor, factor);
        QCOMPARE(resolution.qty, input.qty);
        QCOMPARE(resolution.unitCost, input.unitCost);
        QCOMPARE(resolution.baseQty, baseQty);
        QCOMPARE(resolution.unitCostBase, unitCostBase);
        QCOMPARE(resolution.sameUnit, sameUnit);
        QCOMPARE(resolution.mismatch, mismatch);
        const UnitLabels labels(input.customLabels);
        QCOMPARE(resolution.summary(baseUnit, labels), summary);
        QCOMPARE(resolution.kardexNote(baseUnit, labels), kardexNote);
        QCOMPARE(resolution.purchaseLabel(labels), labels.labelOf(unit));
        QCOMPARE(resolution.configLabel,
                 UnitConversion::resolve(RecipeUnits::normalize(baseUnit), unit, factor).configLabel(labels));
    }

    void baseQuantityIsRoundedButUnitCostIsNot() {
        const PurchaseUnitResolution resolution =
            resolve(UnitsInput{.priceUnit = "bolsa", .priceFactor = 3, .qty = 0.1, .unitCost = 1});
        // In binary floating point 0.1 × 3 is slightly more than 0.3, so the next check passes
        // only if the base quantity is rounded. Plain == is used since the tolerance of QCOMPARE
        // would hide the difference.
        QVERIFY(0.1 * 3 != 0.3);
        QVERIFY(resolution.baseQty == 0.3);
        QVERIFY(resolution.unitCostBase == 1.0 / 3.0);
    }

    void conflictingFactorIsExplained() {
        const PurchaseUnitResolution resolution =
            resolve(UnitsInput{.inventoryUnit = "g", .priceUnit = "kg", .priceFactor = 950, .qty = 1});
        // Shows both factors, the stored 950 and the standard 1000, with a thousands separator in
        // the second.
        QCOMPARE(resolution.configLabel,
                 QStringLiteral("Configuración conflictiva: guardado 1 kilogramo = 950 gramos, "
                                "pero el sistema usa 1,000. Revisa con Admin."));
    }

    void refuses_data() {
        QTest::addColumn<UnitsInput>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("quantity 0") << UnitsInput{.priceUnit = "caja", .priceFactor = 12, .qty = 0}
                                    << "La cantidad debe ser mayor a cero.";
        QTest::newRow("negative quantity") << UnitsInput{.qty = -1} << "La cantidad debe ser mayor a cero.";
        // A unit such as a box has no standard size, so the message asks for a factor on the
        // article. Units of different dimensions, further down, get another message that suggests
        // a different unit.
        QTest::newRow("box without factor") << UnitsInput{.qty = 2, .selectedUnit = "caja"}
                                            << "No hay factor de conversión de Caja a Pieza para Tornillo. "
                                               "Configúralo en el artículo (1 Caja = "
                                               "¿cuántas Pieza?).";
        QTest::newRow("supplier box without factor") << UnitsInput{.priceUnit = "caja", .qty = 2}
                                                     << "No hay factor de conversión de Caja a Pieza para "
                                                        "Tornillo. Configúralo en el artículo (1 Caja = "
                                                        "¿cuántas Pieza?).";
        QTest::newRow("volume into mass") << UnitsInput{.inventoryUnit = "kg", .qty = 2, .selectedUnit = "ml"}
                                          << "No se puede convertir Mililitro a Kilogramo. Elige unidades de "
                                             "la misma dimensión o captura un "
                                             "empaque con su factor.";
        // Pieces are a dimension of their own, so a weight cannot become pieces without a factor.
        QTest::newRow("mass into pieces") << UnitsInput{.qty = 2, .selectedUnit = "kg"}
                                          << "No se puede convertir Kilogramo a Pieza. Elige unidades de la "
                                             "misma dimensión o captura un empaque "
                                             "con su factor.";
        // The business label keeps its capital letter here, unlike in the summary texts.
        QTest::newRow("business unit without factor")
            << UnitsInput{.qty = 2, .selectedUnit = "bulto", .customLabels = {{"bulto", "Bulto 25"}}}
            << "No hay factor de conversión de Bulto 25 a Pieza para Tornillo. Configúralo en el artículo "
               "(1 Bulto 25 = ¿cuántas Pieza?).";
    }
    void refuses() {
        QFETCH(UnitsInput, input);
        QFETCH(QString, message);
        // A plain try block is used because the message is checked as well as the type of the
        // exception. Reaching QFAIL means that nothing was thrown.
        try {
            resolve(input);
            QFAIL("the purchase was resolved");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), message);
        }
    }

    void makesTheReceiptLine() {
        const PurchaseUnitResolution resolution =
            resolve(UnitsInput{.priceUnit = "caja", .priceFactor = 12, .qty = 2, .unitCost = 240});
        // The line keeps both views of the purchase: 2 boxes at 240 as bought, and 24 pieces at 20
        // for the stock. Both received quantities start at 0, since nothing has arrived yet.
        const PurchaseLine line = resolution.toLine("A", "Tornillo");
        QCOMPARE(line.itemId, QStringLiteral("A"));
        QCOMPARE(line.name, QStringLiteral("Tornillo"));
        QCOMPARE(line.qty, 2.0);
        QCOMPARE(line.unitCost, 240.0);
        QCOMPARE(line.receivedQty, 0.0);
        QCOMPARE(line.purchaseUnit, std::optional<QString>("caja"));
        QCOMPARE(line.purchaseUnitToBase, std::optional(12.0));
        QCOMPARE(line.baseQty, 24.0);
        QCOMPARE(line.receivedBaseQty, 0.0);
        QCOMPARE(line.unitCostBase, 20.0);
        // Comparing the maps shows that the purchase unit, its factor and the base values survive
        // being stored and read again.
        QVERIFY(PurchaseLine::fromMap(line.toMap()).toMap() == line.toMap());
    }
};

VELTO_TEST(TestPurchaseUnits)
#include "tst_purchase_units.moc"
