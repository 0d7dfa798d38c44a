/*
 * Checks the rules that turn stock, limits and forecasts into an alert level and a suggestion to
 * buy, produce or do nothing, together with the rounding and the wording of quantities those
 * suggestions rely on. Most cases start from a SuggestInput, which articleFor turns into an
 * article and whose other fields go straight to ReplenishmentEngine::suggest. The expected reasons
 * are full Spanish sentences, so a change in arithmetic, number format or plural shows up there as
 * well. The rounding to packs and the two formatting functions are also tested on their own, with
 * edge cases that the suggestions do not reach.
 */
#include "domain/inventory/replenishment_engine.h"
#include "domain/units/quantity_format.h"
#include "support/domain_metatypes.h"

#include <QTest>

using namespace velto;

namespace {

// Fields not set here, such as safety stock, purchase multiple and minimum purchase, keep the
// defaults of EffectiveReplenishment, and the tests that need them set them afterwards. The two
// day counts may stay unset, which makes the engine choose another horizon for expected sales.
EffectiveReplenishment settingsOf(double minStock, double targetStock, double reorderPoint,
                                  std::optional<double> coverageDays = std::nullopt,
                                  std::optional<double> leadTimeDays = std::nullopt) {
    EffectiveReplenishment settings;
    settings.minStock = minStock;
    settings.targetStock = targetStock;
    settings.reorderPoint = reorderPoint;
    settings.coverageDays = coverageDays;
    settings.leadTimeDays = leadTimeDays;
    return settings;
}

// Minimum 10, reorder point 10, no safety stock, target 20.
EffectiveReplenishment standardSettings() {
    return settingsOf(10, 20, 10);
}

// An unset factor leaves the engine to find a standard conversion between the two units, if there
// is one. A cost of 0, the default, is treated as a cost still to be filled in.
ItemSupplierPrice priceOf(const QString& unit, std::optional<double> factor, double cost = 0) {
    ItemSupplierPrice price;
    price.supplierId = "s1";
    price.purchasePrice = cost;
    price.purchaseUnit = unit;
    price.purchaseUnitToBase = factor;
    return price;
}

// The rows name just the fields they change, and C++ requires those names to follow the order of
// declaration here, so reordering the fields breaks the rows. Left alone, the input is a
// commercial article counted in pieces, with a target of 20, no stock and no price.
struct SuggestInput {
    QString inventoryUnit = "pza";
    InventoryClass inventoryClass = InventoryClass::commercial;
    std::optional<ItemSupplierPrice> price{};
    EffectiveReplenishment settings = standardSettings();
    double stock = 0;
    double incoming = 0;
    ReplenishmentOutlook outlook{};
    QHash<QString, QString> customLabels{};
};

// Just the unit and the class vary between cases. The id and the name are fixed because suggests
// compares them with what the suggestion reports.
CatalogItem articleFor(const SuggestInput& input) {
    CatalogItem item("A", "TOR-1", "Tornillo", ItemKind::product, 10, BusinessKind::retail,
                     input.inventoryClass);
    item.inventoryUnit = input.inventoryUnit;
    return item;
}

} // namespace

// The macro has to stand at global scope, outside the unnamed namespace, and before the first
// table that uses the type as a column.
Q_DECLARE_METATYPE(SuggestInput)

class TestReplenishmentEngine : public QObject {
    Q_OBJECT

private slots:
    // The rows show the order of the rules: alerts switched off win over everything, then come no
    // stock, the critical limit, the low limit and the excess over the target. The critical and
    // low limits include their own value, while excess starts just above the target.
    void alertLevels_data() {
        QTest::addColumn<EffectiveReplenishment>("settings");
        QTest::addColumn<double>("stock");
        QTest::addColumn<StockAlertLevel>("level");
        const EffectiveReplenishment standard = standardSettings();
        EffectiveReplenishment withSafety = standard;
        // A safety stock of 4 lifts the critical limit above a quarter of the minimum, which is
        // 2.5. A stock of 4 is therefore critical and 4.5 is low.
        withSafety.safetyStock = 4;
        EffectiveReplenishment alertsOff = standard;
        alertsOff.alertsEnabled = false;
        EffectiveReplenishment highReorder = standard;
        // With the reorder point above the minimum of 10, a stock of 15 is already low, though it
        // is normal under the standard settings.
        highReorder.reorderPoint = 15;
        EffectiveReplenishment noTarget = standard;
        // A target of 0 means that no target is set, so even a stock of 1000 is not an excess.
        noTarget.targetStock = 0;
        QTest::newRow("none left") << standard << 0.0 << StockAlertLevel::out;
        // Negative stock counts as none left.
        QTest::newRow("negative") << standard << -1.0 << StockAlertLevel::out;
        QTest::newRow("quarter of minimum") << standard << 2.0 << StockAlertLevel::critical;
        // A quarter of the minimum of 10 is 2.5, and the limit itself is still critical.
        QTest::newRow("exactly a quarter") << standard << 2.5 << StockAlertLevel::critical;
        QTest::newRow("above a quarter") << standard << 3.0 << StockAlertLevel::low;
        QTest::newRow("at minimum") << standard << 10.0 << StockAlertLevel::low;
        QTest::newRow("between minimum and target") << standard << 15.0 << StockAlertLevel::normal;
        QTest::newRow("at target") << standard << 20.0 << StockAlertLevel::normal;
        QTest::newRow("above target") << standard << 21.0 << StockAlertLevel::excess;
        QTest::newRow("at safety stock") << withSafety << 4.0 << StockAlertLevel::critical;
        QTest::newRow("above safety stock") << withSafety << 4.5 << StockAlertLevel::low;
        QTest::newRow("at reorder point above minimum") << highReorder << 15.0 << StockAlertLevel::low;
        QTest::newRow("no target never excess") << noTarget << 1000.0 << StockAlertLevel::normal;
        // With alerts off, both an empty shelf and an excess read as normal.
        QTest::newRow("alerts off, empty") << alertsOff << 0.0 << StockAlertLevel::normal;
        QTest::newRow("alerts off, excess") << alertsOff << 50.0 << StockAlertLevel::normal;
    }
    void alertLevels() {
        QFETCH(EffectiveReplenishment, settings);
        QFETCH(double, stock);
        QFETCH(StockAlertLevel, level);
        QCOMPARE(ReplenishmentEngine::alertLevel(settings, stock), level);
    }

    // The suggested column is the need in the inventory unit, and rounded is that need after going
    // up to whole packs. When buying, rounded equals packs times packFactor. When producing, packs
    // is 0 because nothing is bought.
    void suggests_data() {
        QTest::addColumn<SuggestInput>("input");
        QTest::addColumn<ReplenishmentAction>("action");
        QTest::addColumn<double>("suggested");
        QTest::addColumn<double>("rounded");
        QTest::addColumn<double>("packs");
        QTest::addColumn<double>("packFactor");
        QTest::addColumn<QString>("purchaseUnit");
        QTest::addColumn<QString>("reason");

        QTest::newRow("buy without price")
            << SuggestInput{.stock = 3} << ReplenishmentAction::buy << 17.0 << 17.0 << 17.0 << 1.0 << "pza"
            << "Hay 3 piezas, objetivo 20: faltan 17; se sugiere 17 piezas.";
        // The need of 17 takes 17 / 12 = 1.42 boxes, which goes up to 2 boxes, or 24 pieces.
        QTest::newRow("boxes of twelve")
            << SuggestInput{.price = priceOf("caja", 12), .stock = 3} << ReplenishmentAction::buy << 17.0
            << 24.0 << 2.0 << 12.0 << "caja"
            << "Hay 3 piezas, objetivo 20: faltan 17; se redondeó a 2 cajas de 12 = 24 piezas.";
        // The reason uses the labels in lower case and in the plural, while the purchaseUnit field
        // keeps the code. The need of 17 over packs of 6 goes up to 3, which gives 18.
        QTest::newRow("business units named by their labels")
            << SuggestInput{.inventoryUnit = "tarro",
                            .price = priceOf("bulto", 6),
                            .stock = 3,
                            .customLabels = {{"tarro", "Tarro chico"}, {"bulto", "Bulto grande"}}}
            << ReplenishmentAction::buy << 17.0 << 18.0 << 3.0 << 6.0 << "bulto"
            << "Hay 3 tarros chicos, objetivo 20: faltan 17; se redondeó a 3 bultos grandes de 6 = 18 tarros "
               "chicos.";

        SuggestInput multiple{.price = priceOf("caja", 12), .stock = 3};
        // The multiple counts packs, not pieces: the 2 boxes needed go up to 3, which makes 36
        // pieces.
        multiple.settings.purchaseMultiple = 3;
        QTest::newRow("multiple of three boxes")
            << multiple << ReplenishmentAction::buy << 17.0 << 36.0 << 3.0 << 12.0 << "caja"
            << "Hay 3 piezas, objetivo 20: faltan 17; se redondeó a 3 cajas de 12 = 36 piezas.";
        SuggestInput minimum{.price = priceOf("caja", 12), .stock = 3};
        // The minimum is counted in packs as well. Five boxes make 60 pieces, whereas a minimum of
        // 5 pieces would have changed nothing here.
        minimum.settings.minPurchaseQty = 5;
        QTest::newRow("minimum of five boxes")
            << minimum << ReplenishmentAction::buy << 17.0 << 60.0 << 5.0 << 12.0 << "caja"
            << "Hay 3 piezas, objetivo 20: faltan 17; se redondeó a 5 cajas de 12 = 60 piezas.";

        // With neither a factor nor a standard conversion from the purchase unit, the suggestion
        // is made in pieces with a factor of 1 instead of failing.
        QTest::newRow("unconvertible pack falls back to the inventory unit")
            << SuggestInput{.price = priceOf("bolsa", std::nullopt), .stock = 3} << ReplenishmentAction::buy
            << 17.0 << 17.0 << 17.0 << 1.0 << "pza"
            << "Hay 3 piezas, objetivo 20: faltan 17; se sugiere 17 piezas.";
        // The unit is matched without regard to capitals and reported as kg. Its standard factor
        // of 1000 turns 2500 g into 2.5 packs, which go up to 3.
        QTest::newRow("standard factor kg into g")
            << SuggestInput{.inventoryUnit = "g",
                            .price = priceOf("KG", std::nullopt),
                            .settings = settingsOf(1000, 2500, 1000)}
            << ReplenishmentAction::buy << 2500.0 << 3000.0 << 3.0 << 1000.0 << "kg"
            << "Hay 0 gramos, objetivo 2500: faltan 2500; se redondeó a 3 kilogramos de 1000 = 3000 gramos.";
        // A pack of one piece makes no difference to the amount, so the reason takes the plain
        // wording without packs, yet the purchase unit stays the supplier's.
        QTest::newRow("purchase unit with factor 1")
            << SuggestInput{.price = priceOf("paquete", 1), .stock = 3} << ReplenishmentAction::buy << 17.0
            << 17.0 << 17.0 << 1.0 << "paquete"
            << "Hay 3 piezas, objetivo 20: faltan 17; se sugiere 17 piezas.";

        // Goods on their way count as stock: 20 - 3 - 5 = 12.
        QTest::newRow("incoming counts")
            << SuggestInput{.stock = 3, .incoming = 5} << ReplenishmentAction::buy << 12.0 << 12.0 << 12.0
            << 1.0 << "pza"
            << "Hay 3 piezas, vienen 5, objetivo 20: faltan 12; se sugiere 12 piezas.";
        // Expected sales are added to the target. Lead time and coverage are both set, and the 3
        // days of lead time are the ones used: 3 × 2 = 6 above the target of 20, with 20 in stock.
        QTest::newRow("lead time wins over coverage")
            << SuggestInput{.settings = settingsOf(10, 20, 10, 10, 3),
                            .stock = 20,
                            .outlook = {.soldPerDay = 2}}
            << ReplenishmentAction::buy << 6.0 << 6.0 << 6.0 << 1.0 << "pza"
            << "Hay 20 piezas, objetivo 20 más 6 de ventas esperadas en 3 días: faltan 6; se sugiere 6 "
               "piezas.";
        // Without a lead time the 10 days of coverage apply: 10 × 2 = 20.
        QTest::newRow("coverage without lead time")
            << SuggestInput{.settings = settingsOf(10, 20, 10, 10), .stock = 20, .outlook = {.soldPerDay = 2}}
            << ReplenishmentAction::buy << 20.0 << 20.0 << 20.0 << 1.0 << "pza"
            << "Hay 20 piezas, objetivo 20 más 20 de ventas esperadas en 10 días: faltan 20; se sugiere 20 "
               "piezas.";
        // With neither day count set, the horizon is 7 days, so sales of 2 a day add 14.
        QTest::newRow("a week of sales by default")
            << SuggestInput{.stock = 20, .outlook = {.soldPerDay = 2}} << ReplenishmentAction::buy << 14.0
            << 14.0 << 14.0 << 1.0 << "pza"
            << "Hay 20 piezas, objetivo 20 más 14 de ventas esperadas en 7 días: faltan 14; se sugiere 14 "
               "piezas.";
        // Half of the stock about to expire is taken off the target: 20 - 5 = 15, and with 12 in
        // stock 3 are needed.
        QTest::newRow("expiring stock lowers the need")
            << SuggestInput{.stock = 12, .outlook = {.expiringSoonBase = 10}} << ReplenishmentAction::buy
            << 3.0 << 3.0 << 3.0 << 1.0 << "pza"
            << "Hay 12 piezas, objetivo 20 menos 5 por lotes que caducan pronto: faltan 3; se sugiere 3 "
               "piezas.";
        // Both corrections apply together: 20 + 7 - 2 = 25, less the 12 in stock, leaves 13.
        QTest::newRow("sales and expiring stock")
            << SuggestInput{.stock = 12, .outlook = {.soldPerDay = 1, .expiringSoonBase = 4}}
            << ReplenishmentAction::buy << 13.0 << 13.0 << 13.0 << 1.0 << "pza"
            << "Hay 12 piezas, objetivo 20 más 7 de ventas esperadas en 7 días menos 2 por lotes que caducan "
               "pronto: faltan 13; se sugiere 13 piezas.";
        // A horizon of one day must read "1 día" in the singular.
        QTest::newRow("a day ahead") << SuggestInput{.settings = settingsOf(10, 20, 10, 10, 1),
                                                     .stock = 19,
                                                     .outlook = {.soldPerDay = 2}}
                                     << ReplenishmentAction::buy << 3.0 << 3.0 << 3.0 << 1.0 << "pza"
                                     << "Hay 19 piezas, objetivo 20 más 2 de ventas esperadas en 1 día: "
                                        "faltan 3; se sugiere 3 piezas.";
        // The target drops to 20 - 5 = 15, which the stock of 16 already covers, so there is
        // nothing to buy.
        QTest::newRow("expiring stock covers the need")
            << SuggestInput{.stock = 16, .outlook = {.expiringSoonBase = 10}} << ReplenishmentAction::none
            << 0.0 << 0.0 << 0.0 << 1.0 << "pza"
            << "Hay 16 piezas; no hace falta comprar.";
        // The stock of 18 alone is below the target, but 18 + 5 = 23 reaches it. The reason then
        // names the incoming goods instead of the usual short sentence.
        QTest::newRow("incoming reaches the target")
            << SuggestInput{.stock = 18, .incoming = 5} << ReplenishmentAction::none << 0.0 << 0.0 << 0.0
            << 1.0 << "pza"
            << "Hay 18 y vienen 5; alcanza el objetivo 20.";
        // The need keeps its fraction, 4 - 1.5 = 2.5, but the purchase goes up to 3 because packs
        // are whole even when the pack is a single kilogram.
        QTest::newRow("fractional need")
            << SuggestInput{.inventoryUnit = "kg", .settings = settingsOf(2, 4, 2), .stock = 1.5}
            << ReplenishmentAction::buy << 2.5 << 3.0 << 3.0 << 1.0 << "kg"
            << "Hay 1.5 kilogramos, objetivo 4: faltan 2.5; se sugiere 3 kilogramos.";

        // Producing takes a finished good, an outlook that prefers it, and enough capacity for the
        // whole need. Here the 6 missing fit in a capacity of 10.
        QTest::newRow("produce within capacity")
            << SuggestInput{.inventoryClass = InventoryClass::finishedGood,
                            .stock = 14,
                            .outlook = {.productionCapacity = 10, .prefersProduce = true}}
            << ReplenishmentAction::produce << 6.0 << 6.0 << 0.0 << 1.0 << "pza"
            << "Hay 14 piezas, objetivo 20: faltan 6. Puedes preparar 6 con insumos actuales.";
        // The capacity falls short of 6 by less than the tolerance, so a tiny rounding error in it
        // does not turn production into a purchase.
        QTest::newRow("produce up to the tolerance")
            << SuggestInput{.inventoryClass = InventoryClass::finishedGood,
                            .stock = 14,
                            .outlook = {.productionCapacity = 6 - 5e-10, .prefersProduce = true}}
            << ReplenishmentAction::produce << 6.0 << 6.0 << 0.0 << 1.0 << "pza"
            << "Hay 14 piezas, objetivo 20: faltan 6. Puedes preparar 6 con insumos actuales.";
        // The need is not split: with 12 missing and capacity for 10, all 12 are bought.
        QTest::newRow("need beyond capacity buys")
            << SuggestInput{.inventoryClass = InventoryClass::finishedGood,
                            .stock = 8,
                            .outlook = {.productionCapacity = 10, .prefersProduce = true}}
            << ReplenishmentAction::buy << 12.0 << 12.0 << 12.0 << 1.0 << "pza"
            << "Hay 8 piezas, objetivo 20: faltan 12; se sugiere 12 piezas.";
        QTest::newRow("capacity below one buys")
            << SuggestInput{.inventoryClass = InventoryClass::finishedGood,
                            .stock = 14,
                            .outlook = {.productionCapacity = 0.5, .prefersProduce = true}}
            << ReplenishmentAction::buy << 6.0 << 6.0 << 6.0 << 1.0 << "pza"
            << "Hay 14 piezas, objetivo 20: faltan 6; se sugiere 6 piezas.";
        // Capacity and preference are both there, but a commercial article is bought all the same.
        QTest::newRow("commercial article never produced")
            << SuggestInput{.stock = 14, .outlook = {.productionCapacity = 10, .prefersProduce = true}}
            << ReplenishmentAction::buy << 6.0 << 6.0 << 6.0 << 1.0 << "pza"
            << "Hay 14 piezas, objetivo 20: faltan 6; se sugiere 6 piezas.";
        QTest::newRow("produce not preferred")
            << SuggestInput{.inventoryClass = InventoryClass::finishedGood,
                            .stock = 14,
                            .outlook = {.productionCapacity = 10}}
            << ReplenishmentAction::buy << 6.0 << 6.0 << 6.0 << 1.0 << "pza"
            << "Hay 14 piezas, objetivo 20: faltan 6; se sugiere 6 piezas.";
        // The capacity would cover the need of 0.5, but less than one unit is not worth a
        // production, so one piece is bought. The reason must then say "1 pieza" in the singular.
        QTest::newRow("need below one is bought")
            << SuggestInput{.inventoryClass = InventoryClass::finishedGood,
                            .stock = 19.5,
                            .outlook = {.productionCapacity = 10, .prefersProduce = true}}
            << ReplenishmentAction::buy << 0.5 << 1.0 << 1.0 << 1.0 << "pza"
            << "Hay 19.5 piezas, objetivo 20: faltan 0.5; se sugiere 1 pieza.";
    }
    void suggests() {
        QFETCH(SuggestInput, input);
        QFETCH(ReplenishmentAction, action);
        QFETCH(double, suggested);
        QFETCH(double, rounded);
        QFETCH(double, packs);
        QFETCH(double, packFactor);
        QFETCH(QString, purchaseUnit);
        QFETCH(QString, reason);
        // No supplier name is passed here. The supplier fields have their own test below.
        const ReplenishmentSuggestion suggestion = ReplenishmentEngine::suggest(
            articleFor(input), input.price, input.settings, std::nullopt, input.stock, input.incoming,
            input.outlook, UnitLabels(input.customLabels));
        QCOMPARE(suggestion.action, action);
        QCOMPARE(suggestion.reason, reason);
        QCOMPARE(suggestion.suggestedBaseQty, suggested);
        QCOMPARE(suggestion.roundedBaseQty, rounded);
        QCOMPARE(suggestion.packs, packs);
        QCOMPARE(suggestion.packFactor, packFactor);
        QCOMPARE(suggestion.purchaseUnit, purchaseUnit);
        QCOMPARE(suggestion.stock, input.stock);
        QCOMPARE(suggestion.incoming, input.incoming);
        // The suggestion reports the target from the settings, not the one corrected by sales or
        // expiring stock: the lead time row expects 20 here, not 26.
        QCOMPARE(suggestion.target, input.settings.targetStock);
        // The level is judged on the stock in hand alone, so incoming goods do not quiet an alert.
        QCOMPARE(suggestion.level, ReplenishmentEngine::alertLevel(input.settings, input.stock));
        QCOMPARE(suggestion.itemId, QStringLiteral("A"));
        QCOMPARE(suggestion.itemName, QStringLiteral("Tornillo"));
    }

    // These rows show that the supplier's id, cost and currency come from the price, while the
    // name is a separate argument and survives without a price.
    void supplierFieldsFollowThePrice_data() {
        QTest::addColumn<SuggestInput>("input");
        QTest::addColumn<std::optional<QString>>("supplierName");
        QTest::addColumn<std::optional<QString>>("supplierId");
        QTest::addColumn<std::optional<double>>("unitCost");
        QTest::addColumn<bool>("usd");
        QTest::addColumn<bool>("needsCost");
        ItemSupplierPrice dollars = priceOf("caja", 12, 8.5);
        dollars.currency = MoneyCurrency::usd;
        const std::optional<QString> name("Ferretera");
        const std::optional<QString> id("s1");
        QTest::newRow("buy with a priced supplier") << SuggestInput{.price = dollars, .stock = 3} << name
                                                    << id << std::optional(8.5) << true << false;
        // A price of 0 is passed on as 0, but the suggestion also says that a cost is needed, just
        // as when there is no price.
        QTest::newRow("buy with a free price") << SuggestInput{.price = priceOf("caja", 12, 0), .stock = 3}
                                               << name << id << std::optional(0.0) << false << true;
        QTest::newRow("buy without price") << SuggestInput{.stock = 3} << name << std::optional<QString>()
                                           << std::optional<double>() << false << true;
        // A stock of 20 meets the target, so nothing is bought, and yet the supplier and the cost
        // are still reported.
        QTest::newRow("nothing to do keeps the supplier")
            << SuggestInput{.price = dollars, .stock = 20} << name << id << std::optional(8.5) << true
            << false;
        // The input does carry a price, so the empty columns show that producing drops the
        // supplier, the cost and the dollar currency, and asks for no cost.
        QTest::newRow("produce has no supplier")
            << SuggestInput{.inventoryClass = InventoryClass::finishedGood,
                            .price = dollars,
                            .stock = 14,
                            .outlook = {.productionCapacity = 10, .prefersProduce = true}}
            << std::optional<QString>() << std::optional<QString>() << std::optional<double>() << false
            << false;
    }
    void supplierFieldsFollowThePrice() {
        QFETCH(SuggestInput, input);
        QFETCH(std::optional<QString>, supplierName);
        QFETCH(std::optional<QString>, supplierId);
        QFETCH(std::optional<double>, unitCost);
        QFETCH(bool, usd);
        QFETCH(bool, needsCost);
        // The supplier name is given in each row, so a row that expects none proves that the
        // engine removed it.
        const ReplenishmentSuggestion suggestion = ReplenishmentEngine::suggest(
            articleFor(input), input.price, input.settings, QStringLiteral("Ferretera"), input.stock,
            input.incoming, input.outlook);
        QCOMPARE(suggestion.supplierName, supplierName);
        QCOMPARE(suggestion.supplierId, supplierId);
        QCOMPARE(suggestion.unitCost, unitCost);
        // Rows marked false expect pesos, including those that end up with no price at all.
        QCOMPARE(suggestion.currency, usd ? MoneyCurrency::usd : MoneyCurrency::mxn);
        QCOMPARE(suggestion.needsCost, needsCost);
    }

    // A need of 2e12 is held at 999999999, and with a pack of one the rounding leaves it there.
    void hugeNeedIsCapped() {
        const SuggestInput input{.settings = settingsOf(1e12, 2e12, 1e12)};
        const ReplenishmentSuggestion suggestion =
            ReplenishmentEngine::suggest(articleFor(input), std::nullopt, input.settings, std::nullopt, 0, 0);
        QCOMPARE(suggestion.suggestedBaseQty, 999999999.0);
        QCOMPARE(suggestion.roundedBaseQty, 999999999.0);
    }

    // The minimum and the multiple are given in packs, while the quantity and the expected result
    // are in the inventory unit. The count goes up to whole packs before the minimum and the
    // multiple are applied.
    void roundsUpToPurchasePacks_data() {
        QTest::addColumn<std::optional<double>>("minPacks");
        QTest::addColumn<std::optional<double>>("multiple");
        QTest::addColumn<double>("baseQty");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("expected");
        const std::optional<double> unset;
        QTest::newRow("nothing needed") << unset << unset << 0.0 << 12.0 << 0.0;
        // The minimum of 5 packs does not apply when nothing is needed, so a negative quantity
        // gives 0 and not 60.
        QTest::newRow("negative") << std::optional(5.0) << unset << -3.0 << 12.0 << 0.0;
        QTest::newRow("a bit of one box") << unset << unset << 0.1 << 12.0 << 12.0;
        // 25 / 12 goes up to 3 boxes, and the next multiple of 2 is 4 boxes, which makes 48.
        QTest::newRow("multiple of two boxes") << unset << std::optional(2.0) << 25.0 << 12.0 << 48.0;
        // One pack is raised to the minimum of 2.5, and the result is not rounded up again to 3.
        QTest::newRow("fractional minimum") << std::optional(2.5) << unset << 1.0 << 1.0 << 2.5;
        // 30 / 12 goes up to 3 boxes, already above the minimum of 2, so the result is 36.
        QTest::newRow("minimum already met") << std::optional(2.0) << unset << 30.0 << 12.0 << 36.0;
        // A multiple of 1 or less changes nothing: the 3 boxes stay at 36, as in the next row.
        QTest::newRow("multiple below one ignored") << unset << std::optional(0.5) << 25.0 << 12.0 << 36.0;
        QTest::newRow("multiple of one ignored") << unset << std::optional(1.0) << 25.0 << 12.0 << 36.0;
        // Above one, a multiple may have a fraction: one pack goes up to 1.5.
        QTest::newRow("fractional multiple") << unset << std::optional(1.5) << 1.0 << 1.0 << 1.5;
        // A factor of 0 is read as 1, which avoids a division by zero, so 2.2 goes up to 3.
        QTest::newRow("zero factor counts as one") << unset << unset << 2.2 << 0.0 << 3.0;
        // 1 / 0.3 = 3.33 goes up to 4 packs, and 4 × 0.3 = 1.2.
        QTest::newRow("fractional factor rounded") << unset << unset << 1.0 << 0.3 << 1.2;
    }
    void roundsUpToPurchasePacks() {
        QFETCH(std::optional<double>, minPacks);
        QFETCH(std::optional<double>, multiple);
        QFETCH(double, baseQty);
        QFETCH(double, factor);
        QFETCH(double, expected);
        QCOMPARE(roundUpToPurchasePacks(minPacks, multiple, baseQty, factor), expected);
    }

    // Quantities show at most three decimals, with trailing zeros dropped and no grouping of
    // thousands.
    void formatsPlainQuantities_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("whole double") << 2.0 << "2";
        QTest::newRow("negative whole") << -3.0 << "-3";
        QTest::newRow("no grouping") << 1234567.0 << "1234567";
        QTest::newRow("half") << 2.5 << "2.5";
        QTest::newRow("third") << 1.0 / 3.0 << "0.333";
        QTest::newRow("two decimals") << 1.25 << "1.25";
        // Rounding comes before the zeros are dropped: 1.0004 becomes 1.000 and then 1, and 0.9996
        // ends up as 1 too.
        QTest::newRow("rounds to whole") << 1.0004 << "1";
        QTest::newRow("rounds up") << 0.9996 << "1";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void formatsPlainQuantities() {
        QFETCH(double, qty);
        QFETCH(QString, text);
        QCOMPARE(formatQtyPlain(qty), text);
    }

    void aQuantityNamesItsUnitAsItReads_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        QTest::newRow("one piece") << 1.0 << "pza"
                                   << "1 pieza";
        QTest::newRow("nine pieces") << 9.0 << "pza"
                                     << "9 piezas";
        // Zero takes the plural, and so does a fraction such as 2.5.
        QTest::newRow("none") << 0.0 << "pza"
                              << "0 piezas";
        QTest::newRow("a fraction") << 2.5 << "kg"
                                    << "2.5 kilogramos";
        // The noun follows the number as it is written: 0.9996 is shown as 1, so it takes the
        // singular.
        QTest::newRow("reads as one") << 0.9996 << "caja"
                                      << "1 caja";
        // Minus one takes the singular as well.
        QTest::newRow("minus one") << -1.0 << "costal"
                                   << "-1 costal";
        QTest::newRow("a consonant at the end") << 3.0 << "costal"
                                                << "3 costales";
        QTest::newRow("a foot") << 2.0 << "ft"
                                << "2 pies";
        // A label with signs such as parentheses is left as it is, since adding a plural ending to
        // it would spoil it.
        QTest::newRow("a label with signs stays") << 2.0 << "fl_oz_us"
                                                  << "2 fl oz (us)";
        QTest::newRow("a business unit") << 4.0 << "tarro"
                                         << "4 tarros chicos";
        // The plural stops at the word "de": the box changes, the cardboard does not.
        QTest::newRow("up to its complement") << 4.0 << "caja-c"
                                              << "4 cajas de cartón";
        // The plural ending moves the stress, so the written accent of "Ración" has to go.
        QTest::newRow("an accent that goes") << 2.0 << "racion"
                                             << "2 raciones";
        // A final z turns into c before the plural ending.
        QTest::newRow("a z") << 2.0 << "luz"
                             << "2 luces";
        // A code without a label is shown unchanged and gets no plural, even after 3.
        QTest::newRow("an unknown code as it is") << 3.0 << "xyz"
                                                  << "3 xyz";
    }
    void aQuantityNamesItsUnitAsItReads() {
        QFETCH(double, qty);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        // These labels cover just the business units. Pieces, kilograms, boxes, sacks and feet are
        // named without them, and "xyz" is left out so that it stays unknown.
        const UnitLabels labels(
            {{"tarro", "Tarro chico"}, {"caja-c", "Caja de cartón"}, {"racion", "Ración"}, {"luz", "Luz"}});
        QCOMPARE(formatQtyWithUnit(qty, unit, labels), text);
    }
};

VELTO_TEST(TestReplenishmentEngine)
#include "tst_replenishment_engine.moc"
