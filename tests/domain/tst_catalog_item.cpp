/*
 * Checks how catalog articles and supplier prices are read from maps, written back and used to
 * answer questions about price, units, stock and fiscal data. Reading cases overlay a minimal map
 * from articleMap and then inspect the fields or the map written again. They separate input that
 * is quietly replaced by a default from input that throws TypeError, and the line between the two
 * differs from key to key. Calculation cases skip the map, build the object directly and set the
 * fields that matter before asking for the result.
 */
#include "core/format.h"
#include "domain/models/catalog/catalog_item.h"
#include "support/domain_metatypes.h"
#include "support/map_fixtures.h"

#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::makeList;


namespace {
using Text = std::optional<QString>;

// The smallest readable article: the five required keys.
Map articleMap(std::initializer_list<Map::Entry> extra = {}, const QString& sku = QStringLiteral("PACK-12")) {
    Map map{{"id", "a1"}, {"sku", sku}, {"name", "Artículo"}, {"kind", "product"}, {"price", 10}};
    // The extra entries go in last, so they replace a base value with the same key: {"kind",
    // "service"} turns the product into a service. The sku has its own parameter because the giro
    // is inferred from it.
    for (const auto& [key, value] : extra)
        map.insert(key, value);
    return map;
}

// Sets just the two fields that choosing a supplier depends on; the rest keep their defaults.
ItemSupplierPrice supplierPrice(const QString& supplierId, bool preferred) {
    ItemSupplierPrice price;
    price.supplierId = supplierId;
    price.preferred = preferred;
    return price;
}

// Keys in the order toMap writes them, compared as a list, so a new key must be added here at its
// written position. lowStockThreshold is left out because it appears just when a minimum stock is
// set.
const QStringList articleKeys{"id",
                              "sku",
                              "name",
                              "kind",
                              "price",
                              "category",
                              "priceCurrency",
                              "stock",
                              "durationMinutes",
                              "active",
                              "giro",
                              "stockMode",
                              "sellFulfillment",
                              "inventoryClass",
                              "inventoryUnit",
                              "unitFactors",
                              "perishable",
                              "expiryWarningDays",
                              "imageUrl",
                              "showStockInKiosk",
                              "cfdiProductServiceCode",
                              "cfdiUnitCode",
                              "cfdiUnitName",
                              "cfdiTaxObject",
                              "cfdiIvaRate",
                              "sellable",
                              "bundleParts",
                              "supplierPrices",
                              "replenishment",
                              "canBeRecipeComponent"};
} // namespace

// Qt Test runs the private slots as tests and calls a slot once for every row of its _data
// partner. The column names given there must match the names fetched in the partner.
class TestCatalogItem : public QObject {
    Q_OBJECT

private slots:
    // Stock mode and fulfillment follow the kind: a product gets normal and stockFinished, a
    // bundle none and stockFinished, a service none and serviceNoStock. Whether the article is
    // sellable follows the inventory class unless the map states it.
    void readsKindDependentDefaults_data() {
        QTest::addColumn<Map>("map");
        QTest::addColumn<std::optional<BusinessKind>>("giro");
        QTest::addColumn<StockMode>("stockMode");
        QTest::addColumn<SellFulfillmentMode>("fulfillment");
        QTest::addColumn<InventoryClass>("inventoryClass");
        QTest::addColumn<bool>("sellable");
        using Giro = std::optional<BusinessKind>;
        // The sku "tacos" leads to restaurant, while the default sku PACK-12 leads to retail in
        // the rows further down.
        QTest::newRow("giro inferred from sku")
            << articleMap({}, "tacos") << Giro(BusinessKind::restaurant) << StockMode::normal
            << SellFulfillmentMode::stockFinished << InventoryClass::commercial << true;
        QTest::newRow("null giro inferred")
            << articleMap({{"giro", nullptr}}, "tacos") << Giro(BusinessKind::restaurant) << StockMode::normal
            << SellFulfillmentMode::stockFinished << InventoryClass::commercial << true;
        // A giro that is present but unknown is not inferred. The sku would have given restaurant,
        // yet the result is no giro, unlike the null row above.
        QTest::newRow("unknown giro is none")
            << articleMap({{"giro", "bakery"}}, "tacos") << Giro() << StockMode::normal
            << SellFulfillmentMode::stockFinished << InventoryClass::commercial << true;
        QTest::newRow("stated giro") << articleMap({{"giro", "clinic"}}, "tacos")
                                     << Giro(BusinessKind::clinic) << StockMode::normal
                                     << SellFulfillmentMode::stockFinished << InventoryClass::commercial
                                     << true;
        QTest::newRow("bundle") << articleMap({{"kind", "bundle"}}) << Giro(BusinessKind::retail)
                                << StockMode::none << SellFulfillmentMode::stockFinished
                                << InventoryClass::commercial << true;
        QTest::newRow("service") << articleMap({{"kind", "service"}}) << Giro(BusinessKind::retail)
                                 << StockMode::none << SellFulfillmentMode::serviceNoStock
                                 << InventoryClass::commercial << true;
        // An unknown kind name falls back to product. A missing or numeric kind throws instead, as
        // refusesBadMaps shows.
        QTest::newRow("unknown kind is a product")
            << articleMap({{"kind", "gadget"}}) << Giro(BusinessKind::retail) << StockMode::normal
            << SellFulfillmentMode::stockFinished << InventoryClass::commercial << true;
        QTest::newRow("packaging not sellable")
            << articleMap({{"inventoryClass", "packaging"}}) << Giro(BusinessKind::retail)
            << StockMode::normal << SellFulfillmentMode::stockFinished << InventoryClass::packaging << false;
        // A stated value beats the class default, which for packaging is false.
        QTest::newRow("packaging stated sellable")
            << articleMap({{"inventoryClass", "packaging"}, {"sellable", true}}) << Giro(BusinessKind::retail)
            << StockMode::normal << SellFulfillmentMode::stockFinished << InventoryClass::packaging << true;
        // The stated modes are kept, but sellable is not stated and so still comes from the class,
        // giving false.
        QTest::newRow("raw material stated modes")
            << articleMap({{"inventoryClass", "rawMaterial"},
                           {"stockMode", "lot"},
                           {"sellFulfillment", "makeToOrder"}})
            << Giro(BusinessKind::retail) << StockMode::lot << SellFulfillmentMode::makeToOrder
            << InventoryClass::rawMaterial << false;
        // The fallback uses the defaults of the article's own kind: the unknown stock mode on a
        // service becomes none, not the normal of a product.
        QTest::newRow("unknown names take defaults")
            << articleMap({{"kind", "service"},
                           {"stockMode", "bogus"},
                           {"sellFulfillment", ""},
                           {"inventoryClass", "x"}})
            << Giro(BusinessKind::retail) << StockMode::none << SellFulfillmentMode::serviceNoStock
            << InventoryClass::commercial << true;
    }
    // Reads a row, compares the fields, then writes and reads once more to show that the chosen
    // defaults stay put when they come back as stated values.
    void readsKindDependentDefaults() {
        QFETCH(Map, map);
        const CatalogItem item = CatalogItem::fromMap(map);
        QTEST(item.giro, "giro");
        QTEST(item.stockMode, "stockMode");
        QTEST(item.sellFulfillment, "fulfillment");
        QTEST(item.inventoryClass, "inventoryClass");
        QTEST(item.sellable, "sellable");
        const Map written = item.toMap();
        QCOMPARE(written.value(u"giro"), item.giro ? Value(businessKindNames.name(*item.giro)) : Value());
        // A kind written as null is inferred again from the SKU on the next read.
        const CatalogItem reread = CatalogItem::fromMap(written);
        // The row with giro "bakery" is the one that changes here: it reads as none, is written as
        // null and comes back as restaurant.
        QCOMPARE(reread.giro, item.giro.value_or(inferItemGiro(item.sku)));
        QCOMPARE(reread.stockMode, item.stockMode);
        QCOMPARE(reread.sellFulfillment, item.sellFulfillment);
        QCOMPARE(reread.sellable, item.sellable);
    }

    // An article built in code must get the same defaults as one read from a map, or the two would
    // behave differently after saving.
    void constructorDefaultsFollowKindAndClass() {
        const CatalogItem service("s", "CORTE", "Corte", ItemKind::service, 150, BusinessKind::salon);
        QCOMPARE(service.stockMode, StockMode::none);
        QCOMPARE(service.sellFulfillment, SellFulfillmentMode::serviceNoStock);
        QVERIFY(service.sellable);
        const CatalogItem flour("f", "HARINA", "Harina", ItemKind::product, 20, BusinessKind::cafe,
                                InventoryClass::rawMaterial);
        // Raw material changes whether the article is sold, not whether its stock is counted.
        QCOMPARE(flour.stockMode, StockMode::normal);
        QVERIFY(!flour.sellable);
        QCOMPARE(flour.inventoryUnit, QStringLiteral("pza"));
        QVERIFY(flour.replenishment.alertsEnabled);
    }

    // Sets many fields away from their defaults, then checks the key order, selected values and a
    // full round trip. Fields left alone show which defaults get written.
    void writesEveryKeyInOrder() {
        CatalogItem item("a1", "CAFE", "Café", ItemKind::product, 45.5, BusinessKind::cafe);
        item.category = "Bebidas";
        item.priceCurrency = MoneyCurrency::usd;
        item.stock = 3.25;
        item.durationMinutes = 15;
        item.inventoryUnit = "kg";
        item.unitFactors = {UnitFactor{"bulto", 25}};
        item.bundleParts = {BundlePart{"b2", 2}};
        item.supplierPrices = {supplierPrice("s1", true)};
        item.replenishment.minStock = 6;
        item.cfdiProductServiceCode = "50201700";
        item.cfdiIvaRate = 0.16;
        item.canBeRecipeComponent = true;

        const Map written = item.toMap();
        // lowStockThreshold comes after the fixed keys because a minimum stock was set above.
        QCOMPARE(keysOf(written), articleKeys + QStringList{"lowStockThreshold"});
        QCOMPARE(written.value(u"price"), Value(45.5));
        QCOMPARE(written.value(u"priceCurrency"), Value("usd"));
        QCOMPARE(written.value(u"durationMinutes"), Value(15));
        // The warning days, image, unit code and tax object were not set above, so these
        // comparisons pin the defaults of a new article.
        QCOMPARE(written.value(u"expiryWarningDays"), Value(30));
        QCOMPARE(written.value(u"imageUrl"), Value());
        QCOMPARE(written.value(u"cfdiUnitCode"), Value("H87"));
        QCOMPARE(written.value(u"cfdiTaxObject"), Value("01"));
        QCOMPARE(written.value(u"unitFactors"),
                 Value(makeList(Map{{"fromUnit", "bulto"}, {"factor", 25.0}})));
        QCOMPARE(written.value(u"bundleParts"), Value(makeList(Map{{"itemId", "b2"}, {"qty", 2.0}})));
        // The older key repeats replenishment.minStock, here 6, so both places must agree after a
        // write.
        QCOMPARE(written.value(u"lowStockThreshold"), Value(6.0));
        QCOMPARE(written.value(u"replenishment").toMap(), item.replenishment.toMap());
        QCOMPARE(CatalogItem::fromMap(written).toMap(), written);

        // Without a minimum the older key disappears altogether instead of being written as null.
        item.replenishment.minStock.reset();
        QCOMPARE(keysOf(item.toMap()), articleKeys);
    }

    // Each row names one key. The map is read and written again, and the value under that key must
    // be the normalised one, so reading and writing are checked together.
    void readsWhatItNormalizes_data() {
        QTest::addColumn<Map>("map");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Value>("expected");
        // Units are trimmed and put in lower case. The next row shows that spellings are also
        // mapped to one code, "Fl Oz" becoming fl_oz_us.
        QTest::newRow("inventory unit normalised")
            << articleMap({{"inventoryUnit", " KG "}}) << "inventoryUnit" << Value("kg");
        QTest::newRow("fluid ounce unit")
            << articleMap({{"inventoryUnit", "Fl Oz"}}) << "inventoryUnit" << Value("fl_oz_us");
        QTest::newRow("blank unit") << articleMap({{"inventoryUnit", "  "}}) << "inventoryUnit"
                                    << Value("pza");
        // A number as the inventory unit quietly gives pza, but a number as fromUnit in a unit
        // factor throws in refusesBadMaps.
        QTest::newRow("unit of another type")
            << articleMap({{"inventoryUnit", 5}}) << "inventoryUnit" << Value("pza");
        // One of four elements survives: the empty unit, the zero factor and the plain text are
        // dropped, and " Caja " is stored as caja.
        QTest::newRow("unit factors filtered")
            << articleMap({{"unitFactors", makeList(Map{{"fromUnit", " Caja "}, {"factor", 12}},
                                                    Map{{"fromUnit", ""}, {"factor", 3}},
                                                    Map{{"fromUnit", "bolsa"}, {"factor", 0}}, "text")}})
            << "unitFactors" << Value(makeList(Map{{"fromUnit", "caja"}, {"factor", 12.0}}));
        QTest::newRow("unit factors not a list")
            << articleMap({{"unitFactors", "caja"}}) << "unitFactors" << Value(List());
        QTest::newRow("blank image") << articleMap({{"imageUrl", "   "}}) << "imageUrl" << Value();
        // An image made of spaces becomes null, but one with content keeps its leading space.
        // Trimming serves the blank test alone.
        QTest::newRow("image untrimmed")
            << articleMap({{"imageUrl", " https://x/a.png"}}) << "imageUrl" << Value(" https://x/a.png");
        // Fractional days are cut toward zero, so 12.9 gives 12 and -3.7 gives -3, where rounding
        // down would give -4. Negative values are not raised to zero.
        QTest::newRow("warning days truncated")
            << articleMap({{"expiryWarningDays", 12.9}}) << "expiryWarningDays" << Value(12);
        QTest::newRow("negative days toward zero")
            << articleMap({{"expiryWarningDays", -3.7}}) << "expiryWarningDays" << Value(-3);
        QTest::newRow("price read as double") << articleMap({{"price", 10}}) << "price" << Value(10.0);
        // Upper case "USD" reads as pesos without an error, whereas CashMove::fromMap throws for
        // the same text.
        QTest::newRow("currency only exact usd")
            << articleMap({{"priceCurrency", "USD"}}) << "priceCurrency" << Value("mxn");
        // Just a real true counts here. The text "true" gives false, while the same text under
        // sellable throws.
        QTest::newRow("recipe component only for true")
            << articleMap({{"canBeRecipeComponent", "true"}}) << "canBeRecipeComponent" << Value(false);
        QTest::newRow("stock default") << articleMap() << "stock" << Value(0.0);
        QTest::newRow("bundle parts not a list")
            << articleMap({{"bundleParts", 3}}) << "bundleParts" << Value(List());
        // The number is skipped and the remaining entry is written with its full set of keys,
        // filled with defaults. Bundle parts are stricter: an element that is not a map throws
        // there.
        QTest::newRow("supplier prices skip non maps")
            << articleMap({{"supplierPrices", makeList(1, Map{{"supplierId", "s1"}})}}) << "supplierPrices"
            << Value(makeList(Map{{"supplierId", "s1"},
                                  {"purchasePrice", 0.0},
                                  {"currency", "mxn"},
                                  {"preferred", false},
                                  {"supplierSku", nullptr},
                                  {"purchaseUnit", nullptr},
                                  {"purchaseUnitToBase", nullptr}}));
    }
    void readsWhatItNormalizes() {
        QFETCH(Map, map);
        QFETCH(QString, key);
        QFETCH(Value, expected);
        QCOMPARE(CatalogItem::fromMap(map).toMap().value(key), expected);
    }

    // An older article has lowStockThreshold and no replenishment map. A positive threshold then
    // becomes the minimum stock, while zero or a negative one gives no minimum.
    void readsLegacyThreshold_data() {
        QTest::addColumn<Map>("map");
        QTest::addColumn<std::optional<double>>("minStock");
        QTest::newRow("threshold becomes minimum")
            << articleMap({{"lowStockThreshold", 4}}) << std::optional(4.0);
        QTest::newRow("zero threshold") << articleMap({{"lowStockThreshold", 0}}) << std::optional<double>();
        QTest::newRow("negative threshold")
            << articleMap({{"lowStockThreshold", -2}}) << std::optional<double>();
        QTest::newRow("policy wins over threshold")
            << articleMap({{"replenishment", Map{{"minStock", 7}}}, {"lowStockThreshold", 4}})
            << std::optional(7.0);
        // A replenishment map wins by being present, even when empty, so the threshold of 4 is not
        // used.
        QTest::newRow("policy without minimum ignores threshold")
            << articleMap({{"replenishment", Map{}}, {"lowStockThreshold", 4}}) << std::optional<double>();
        // A replenishment value that is not a map counts as absent, which lets the threshold of 3
        // through.
        QTest::newRow("policy of another type")
            << articleMap({{"replenishment", "x"}, {"lowStockThreshold", 3}}) << std::optional(3.0);
    }
    void readsLegacyThreshold() {
        QFETCH(Map, map);
        QFETCH(std::optional<double>, minStock);
        const CatalogItem item = CatalogItem::fromMap(map);
        QCOMPARE(item.replenishment.minStock, minStock);
        // Whichever source supplied the minimum, alerts stay on and there are no warehouse
        // overrides.
        QVERIFY(item.replenishment.alertsEnabled);
        QVERIFY(item.replenishment.warehouseOverrides.empty());
        const Map written = item.toMap();
        // The older key is written exactly when a minimum exists, so a refused threshold such as
        // -2 is not written back.
        QCOMPARE(written.contains(u"lowStockThreshold"), minStock.has_value());
        if (minStock)
            QCOMPARE(written.value(u"lowStockThreshold"), Value(*minStock));
    }

    // Collects input that must stop the read: required keys that are missing, and values of a type
    // that is not converted. Compare readsWhatItNormalizes, where the bad value is replaced.
    void refusesBadMaps_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("missing id") << without(articleMap(), "id");
        QTest::newRow("numeric sku") << articleMap({{"sku", 12}});
        QTest::newRow("null name") << articleMap({{"name", nullptr}});
        QTest::newRow("missing kind") << without(articleMap(), "kind");
        QTest::newRow("numeric kind") << articleMap({{"kind", 3}});
        QTest::newRow("missing price") << without(articleMap(), "price");
        QTest::newRow("text price") << articleMap({{"price", "10"}});
        QTest::newRow("text stock") << articleMap({{"stock", "3"}});
        // Minutes must be stored as an integer, so even 30.0 in the next row is refused.
        // expiryWarningDays, by contrast, accepts 12.9 and truncates it.
        QTest::newRow("double minutes") << articleMap({{"durationMinutes", 30.5}});
        QTest::newRow("whole double minutes") << articleMap({{"durationMinutes", 30.0}});
        QTest::newRow("text active") << articleMap({{"active", "yes"}});
        QTest::newRow("numeric giro") << articleMap({{"giro", 5}});
        QTest::newRow("numeric stock mode") << articleMap({{"stockMode", 3}});
        QTest::newRow("text sellable") << articleMap({{"sellable", "true"}});
        QTest::newRow("text warning days") << articleMap({{"expiryWarningDays", "30"}});
        QTest::newRow("numeric image") << articleMap({{"imageUrl", 3}});
        QTest::newRow("numeric unit code") << articleMap({{"cfdiUnitCode", 87}});
        // An element that is no map fails the whole article here, although supplier prices and
        // unit factors skip such elements.
        QTest::newRow("bundle element not a map") << articleMap({{"bundleParts", makeList("b1")}});
        QTest::newRow("bundle part without qty")
            << articleMap({{"bundleParts", makeList(Map{{"itemId", "b1"}})}});
        QTest::newRow("supplier price without supplier")
            << articleMap({{"supplierPrices", makeList(Map{{"purchasePrice", 3}})}});
        QTest::newRow("unit factor with numeric unit")
            << articleMap({{"unitFactors", makeList(Map{{"fromUnit", 5}, {"factor", 2}})}});
        // An error inside the nested policy reaches the caller of CatalogItem::fromMap instead of
        // turning into a default policy.
        QTest::newRow("bad policy") << articleMap({{"replenishment", Map{{"minStock", "x"}}}});
        QTest::newRow("text threshold") << articleMap({{"lowStockThreshold", "4"}});
    }
    void refusesBadMaps() {
        QFETCH(Map, map);
        // TypeError is expected and not merely some error, so a refusal with an unrelated
        // exception type fails the row.
        QVERIFY_THROWS_EXCEPTION(TypeError, CatalogItem::fromMap(map));
    }

    // The search goes from the supplier asked for, to the preferred one, to the first in the list,
    // and gives nothing when the list is empty. An index of -1 means that no supplier is
    // preferred.
    void picksSupplierPrices_data() {
        QTest::addColumn<QStringList>("suppliers");
        QTest::addColumn<int>("preferredIndex");
        QTest::addColumn<Text>("asked");
        QTest::addColumn<Text>("expected");
        const QStringList three{"s1", "s2", "s3"};
        QTest::newRow("own price") << three << 2 << Text("s2") << Text("s2");
        // With s9 unknown and index 2 preferred, the answer is s3. The caller gets another
        // supplier's price and must look at supplierId to notice.
        QTest::newRow("unknown id gives preferred") << three << 2 << Text("s9") << Text("s3");
        QTest::newRow("unknown id without preferred gives first") << three << -1 << Text("s9") << Text("s1");
        QTest::newRow("empty id gives preferred") << three << 1 << Text("") << Text("s2");
        QTest::newRow("none gives preferred") << three << 1 << Text() << Text("s2");
        QTest::newRow("no suppliers") << QStringList{} << -1 << Text("s1") << Text();
    }
    void picksSupplierPrices() {
        QFETCH(QStringList, suppliers);
        QFETCH(int, preferredIndex);
        QFETCH(Text, asked);
        QFETCH(Text, expected);
        CatalogItem item("a", "X", "X", ItemKind::product, 1, BusinessKind::retail);
        for (int i = 0; i < suppliers.size(); ++i)
            item.supplierPrices.push_back(supplierPrice(suppliers.at(i), i == preferredIndex));
        const std::optional<ItemSupplierPrice> found = item.supplierPriceFor(asked);
        // Compares optional ids, so finding nothing is a checked result and found is not read when
        // empty.
        QCOMPARE(found ? Text(found->supplierId) : Text(), expected);
    }

    // The rate is pesos per dollar: 100 pesos at 17.5 give 5.714, rounded to 5.71. equivalentLabel
    // is in the currency the article is not listed in, whichever currency was asked for.
    void pricesInEitherCurrency_data() {
        QTest::addColumn<MoneyCurrency>("listed");
        QTest::addColumn<double>("price");
        QTest::addColumn<MoneyCurrency>("asked");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("equivalentLabel");
        QTest::newRow("pesos in dollars")
            << MoneyCurrency::mxn << 100.0 << MoneyCurrency::usd << 17.5 << 5.71 << "US$5.71";
        // A rate of zero gives a price of zero instead of a division by zero. The negative rate in
        // the next row does the same for dollars turned into pesos.
        QTest::newRow("zero rate") << MoneyCurrency::mxn << 100.0 << MoneyCurrency::usd << 0.0 << 0.0
                                   << "US$0.00";
        QTest::newRow("negative rate")
            << MoneyCurrency::usd << 10.0 << MoneyCurrency::mxn << -1.0 << 0.0 << "$0.00";
        // Asking for the listed currency returns 100.005 untouched, without rounding or use of the
        // rate. The label still converts and shows 5.71.
        QTest::newRow("own currency unrounded")
            << MoneyCurrency::mxn << 100.005 << MoneyCurrency::mxn << 17.5 << 100.005 << "US$5.71";
        // 10.555 times 17.3 is 182.6015, which is rounded to 182.60.
        QTest::newRow("dollars in pesos rounded")
            << MoneyCurrency::usd << 10.555 << MoneyCurrency::mxn << 17.3 << 182.6 << "$182.60";
    }
    void pricesInEitherCurrency() {
        QFETCH(MoneyCurrency, listed);
        QFETCH(double, price);
        QFETCH(MoneyCurrency, asked);
        QFETCH(double, rate);
        QFETCH(double, expected);
        QFETCH(QString, equivalentLabel);
        CatalogItem item("a", "X", "X", ItemKind::product, price, BusinessKind::retail);
        item.priceCurrency = listed;
        QCOMPARE(item.priceIn(asked, rate), expected);
        QCOMPARE(item.equivalentPriceLabel(rate), equivalentLabel);
        QCOMPARE(item.listedPriceLabel(), moneyOf(listed, price));
    }

    // The article needs fiscal data when it is active, sellable and has no product code. A code
    // made of spaces counts as none.
    void fiscalCatalogReadiness_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("sellable");
        QTest::addColumn<Text>("code");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no code") << true << true << Text() << true;
        QTest::newRow("blank code") << true << true << Text("   ") << true;
        QTest::newRow("with code") << true << true << Text("01010101") << false;
        QTest::newRow("inactive") << false << true << Text() << false;
        QTest::newRow("not sellable") << true << false << Text(" ") << false;
    }
    void fiscalCatalogReadiness() {
        QFETCH(bool, active);
        QFETCH(bool, sellable);
        QFETCH(Text, code);
        QFETCH(bool, expected);
        CatalogItem item("a", "X", "X", ItemKind::product, 1, BusinessKind::retail);
        item.active = active;
        item.sellable = sellable;
        item.cfdiProductServiceCode = code;
        QCOMPARE(item.requiresFiscalCatalog(), expected);
    }

    // Stock is tracked for products alone, and then for each tested mode except none.
    void tracksStock_data() {
        QTest::addColumn<ItemKind>("kind");
        QTest::addColumn<StockMode>("mode");
        QTest::addColumn<bool>("expected");
        QTest::newRow("product") << ItemKind::product << StockMode::normal << true;
        QTest::newRow("product by lot") << ItemKind::product << StockMode::lot << true;
        QTest::newRow("product untracked") << ItemKind::product << StockMode::none << false;
        QTest::newRow("service with a mode") << ItemKind::service << StockMode::normal << false;
        QTest::newRow("bundle with a mode") << ItemKind::bundle << StockMode::serial << false;
    }
    void tracksStock() {
        QFETCH(ItemKind, kind);
        QFETCH(StockMode, mode);
        QFETCH(bool, expected);
        CatalogItem item("a", "X", "X", kind, 1, BusinessKind::retail);
        // Set after construction because the constructor picks the mode from the kind. This way a
        // service really holds the mode normal, and the kind itself must rule it out.
        item.stockMode = mode;
        QCOMPARE(item.tracksStock(), expected);
    }

    // Every row converts into kg with the factors listed in the test below. An empty expectation
    // means that the unit cannot be converted.
    void convertsIntoInventoryUnit_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("qty");
        QTest::addColumn<std::optional<double>>("expected"); // none: does not convert
        using Q = std::optional<double>;
        // The factor table gives kg a factor of 2, yet 3 KG stay 3 and not 6: the inventory unit
        // is recognised before the table is used.
        QTest::newRow("inventory unit unchanged despite its factor") << "KG" << 3.0 << Q(3.0);
        QTest::newRow("standard factor") << "g" << 500.0 << Q(0.5);
        QTest::newRow("stated factor") << "bulto" << 2.0 << Q(50.0);
        // Both the unit asked for and the one in the table are normalised before they are matched;
        // 2 times 0.03 gives 0.06.
        QTest::newRow("stated fluid ounce normalised") << " fl oz " << 2.0 << Q(0.06);
        // The stated 0.5 wins and gives 1.0, where the standard pound would give about 0.907 kg.
        QTest::newRow("stated factor over standard") << "lb" << 2.0 << Q(1.0);
        // The table lists caja with a factor of 0, which counts as no factor, and a package has no
        // standard size to fall back on.
        QTest::newRow("packaging without factor") << "caja" << 1.0 << Q();
        QTest::newRow("other dimension") << "l" << 1.0 << Q();
    }
    void convertsIntoInventoryUnit() {
        QFETCH(QString, unit);
        QFETCH(double, qty);
        QFETCH(std::optional<double>, expected);
        CatalogItem item("a", "X", "X", ItemKind::product, 1, BusinessKind::retail);
        item.inventoryUnit = "kg";
        item.unitFactors = {UnitFactor{"bulto", 25}, UnitFactor{"kg", 2}, UnitFactor{"fl oz", 0.03},
                            UnitFactor{"lb", 0.5}, UnitFactor{"caja", 0}};
        // canConvertUnit and qtyInBase must agree: a unit reported as convertible yields a number,
        // and another one throws UnitConversionError.
        QCOMPARE(item.canConvertUnit(unit), expected.has_value());
        if (expected)
            QCOMPARE(item.qtyInBase(unit, qty), *expected);
        else
            QVERIFY_THROWS_EXCEPTION(UnitConversionError, item.qtyInBase(unit, qty));
    }

    void unitFactorTableAndUnitLists() {
        CatalogItem item("a", "X", "X", ItemKind::product, 1, BusinessKind::retail);
        item.inventoryUnit = "kg";
        item.unitFactors = {UnitFactor{"bulto", 25}, UnitFactor{"kg", 2}, UnitFactor{"bulto", 20}};
        // When a unit is listed twice the later factor wins, so bulto is 20 and not 25. kg keeps
        // its stated 2 here although qtyInBase ignores it, so converting straight from this table
        // can give a different result.
        const UnitFactors expected{{"kg", 2.0}, {"bulto", 20.0}};
        QCOMPARE(item.unitFactorsToBase(), expected);
        // The inventory unit comes first, followed by the standard units of the same dimension.
        // bulto has a factor but is not listed unless the caller offers it.
        QCOMPARE(item.convertibleUnits({}), (QStringList{"kg", "mg", "g", "t", "oz", "lb"}));
        // Offered units are normalised and kept if they convert: Bulto is added as bulto, while
        // costal has no factor and is dropped.
        QCOMPARE(item.convertibleUnits({"Bulto", "costal"}),
                 (QStringList{"kg", "mg", "g", "t", "oz", "lb", "bulto"}));
    }

    // Reads a complete supplier price, checks the normalised purchase unit and requires the
    // written map to have the same keys and to survive another round trip.
    void supplierPriceMapForm() {
        const Map stored{{"supplierId", "s1"},      {"purchasePrice", 120}, {"currency", "usd"},
                         {"preferred", true},       {"supplierSku", "P-9"}, {"purchaseUnit", " CAJA "},
                         {"purchaseUnitToBase", 12}};
        const ItemSupplierPrice price = ItemSupplierPrice::fromMap(stored);
        QCOMPARE(price.currency, MoneyCurrency::usd);
        QCOMPARE(price.purchaseUnit, Text("caja"));
        QCOMPARE(price.purchaseUnitToBase, std::optional(12.0));
        const Map written = price.toMap();
        QCOMPARE(keysOf(written), keysOf(stored));
        QCOMPARE(written.value(u"purchasePrice"), Value(120.0));
        QCOMPARE(ItemSupplierPrice::fromMap(written).toMap(), written);

        // A purchase unit that is blank, or in the next check a number, reads as none. A preferred
        // flag of the wrong type throws instead.
        QCOMPARE(ItemSupplierPrice::fromMap(Map{{"supplierId", "s"}, {"purchaseUnit", "  "}}).purchaseUnit,
                 Text());
        QCOMPARE(ItemSupplierPrice::fromMap(Map{{"supplierId", "s"}, {"purchaseUnit", 4}}).purchaseUnit,
                 Text());
        QVERIFY_THROWS_EXCEPTION(TypeError,
                                 ItemSupplierPrice::fromMap(Map{{"supplierId", "s"}, {"preferred", 1}}));
    }

    // The price is 120 per purchase unit in every row, and the result is the cost of one base
    // unit. A stated factor is tried first, then the standard one, and without either the price is
    // returned undivided.
    void unitCostInBase_data() {
        QTest::addColumn<Text>("purchaseUnit");
        QTest::addColumn<std::optional<double>>("toBase");
        QTest::addColumn<QString>("base");
        QTest::addColumn<double>("expected");
        using F = std::optional<double>;
        // With no purchase unit the price already counts as per base unit, so the stated 12 is
        // ignored.
        QTest::newRow("no purchase unit") << Text() << F(12) << "pza" << 120.0;
        QTest::newRow("empty purchase unit") << Text("") << F(12) << "pza" << 120.0;
        // One caja holds 12 pza, so each costs 120 / 12 = 10.
        QTest::newRow("stated pack") << Text("caja") << F(12) << "pza" << 10.0;
        QTest::newRow("standard factor") << Text("kg") << F() << "g" << 0.12;
        // Zero cannot serve as a divisor and counts as not stated. The standard 1000 g per kg then
        // gives 0.12.
        QTest::newRow("zero stated falls to standard") << Text("kg") << F(0) << "g" << 0.12;
        // Units that cannot be related give the full 120 without an exception, unlike qtyInBase. A
        // caller cannot tell this from a true unit cost by the number alone.
        QTest::newRow("pack without factor") << Text("caja") << F() << "pza" << 120.0;
        QTest::newRow("incompatible units") << Text("kg") << F() << "ml" << 120.0;
        // Equal units need no conversion, so the stated 6 is ignored; using it would give 20.
        QTest::newRow("same unit") << Text("pza") << F(6) << "pza" << 120.0;
    }
    void unitCostInBase() {
        QFETCH(Text, purchaseUnit);
        QFETCH(std::optional<double>, toBase);
        QFETCH(QString, base);
        QFETCH(double, expected);
        ItemSupplierPrice price;
        price.supplierId = "s1";
        price.purchasePrice = 120;
        price.purchaseUnit = purchaseUnit;
        price.purchaseUnitToBase = toBase;
        QCOMPARE(price.unitCostInBaseFor(base), expected);
    }
};

VELTO_TEST(TestCatalogItem)
#include "tst_catalog_item.moc"
