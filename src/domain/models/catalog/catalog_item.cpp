/*
 * Turns a catalogue article into its stored map and back, and answers questions about its price,
 * suppliers and units. Reading goes through the constructor first, which derives stock mode,
 * fulfilment and the sellable flag from kind and inventory class; stored fields then replace those
 * values. Supplier lookups walk the list in stored order and end at the preferred entry or the
 * first one. The unit queries share one factor table, rebuilt on each call from the public unit
 * fields, so edits to those fields take effect at once.
 */
#include "domain/models/catalog/catalog_item.h"

#include "core/format.h"
#include "core/rounding.h"
#include "domain/support/map_reader.h"

namespace velto {

namespace {

// Blank text becomes none, but other text is returned as it came: " a.png " keeps its spaces.
std::optional<QString> nonBlank(std::optional<QString> text) {
    return text && !text->trimmed().isEmpty() ? text : std::nullopt;
}

// A stored policy map wins outright. The old threshold is then not consulted, even if the policy
// states no minimum.
ReplenishmentPolicy readReplenishment(const MapReader& reader) {
    if (const Map* policy = reader.raw(u"replenishment").mapIf())
        return ReplenishmentPolicy::fromMap(*policy);
    // Articles written before policies kept only a low-stock threshold.
    ReplenishmentPolicy legacy;
    // A threshold of 0 or less leaves the minimum as none, so resolve() uses its fallback. Storing
    // 0 would count as a stated minimum instead.
    const double threshold = reader.optNumber(u"lowStockThreshold", 0);
    if (threshold > 0)
        legacy.minStock = threshold;
    return legacy;
}

// Keeps the stored order and drops entries that cannot convert anything: an empty unit, or a
// factor of 0 or less. A unit made only of spaces also goes, since UnitFactor::fromMap has already
// trimmed it.
std::vector<UnitFactor> readUnitFactors(const Value& stored) {
    std::vector<UnitFactor> factors;
    for (UnitFactor& factor : mapElementsOf<UnitFactor>(stored)) {
        if (!factor.fromUnit.isEmpty() && factor.factor > 0)
            factors.push_back(std::move(factor));
    }
    return factors;
}

} // namespace

// The derived defaults use the parameters kind and inventoryClass, which hide the members of the
// same name, so they do not depend on the order in which members are declared.
CatalogItem::CatalogItem(QString id, QString sku, QString name, ItemKind kind, double price,
                         std::optional<BusinessKind> giro, InventoryClass inventoryClass)
    : id(std::move(id))
    , sku(std::move(sku))
    , name(std::move(name))
    , kind(kind)
    , price(price)
    , giro(giro)
    , stockMode(defaultStockMode(kind))
    , sellFulfillment(defaultSellFulfillment(kind))
    , inventoryClass(inventoryClass)
    , sellable(defaultSellable(inventoryClass)) {}

// Every kind other than product starts without stock keeping.
StockMode CatalogItem::defaultStockMode(ItemKind kind) {
    return kind == ItemKind::product ? StockMode::normal : StockMode::none;
}

// Only a service gets serviceNoStock. Other kinds start as stockFinished, even those whose default
// stock mode is none.
SellFulfillmentMode CatalogItem::defaultSellFulfillment(ItemKind kind) {
    return kind == ItemKind::service ? SellFulfillmentMode::serviceNoStock
                                     : SellFulfillmentMode::stockFinished;
}

bool CatalogItem::defaultSellable(InventoryClass inventoryClass) {
    return inventoryClass != InventoryClass::rawMaterial && inventoryClass != InventoryClass::packaging;
}

// Kind and inventory class are read before the object exists because the constructor derives other
// fields from them.
CatalogItem CatalogItem::fromMap(const Map& map) {
    const MapReader reader(map);
    const ItemKind kind = itemKindNames.parse(reader.text(u"kind"), ItemKind::product);
    const QString sku = reader.text(u"sku");
    const QString id = reader.text(u"id");
    const QString name = reader.text(u"name");
    const double price = reader.number(u"price");
    // A stored giro takes precedence; the SKU is used to infer one only when the map has no value
    // for it.
    const std::optional<BusinessKind> giro =
        reader.hasValue(u"giro") ? parseBusinessKind(reader.text(u"giro")) : inferItemGiro(sku);
    const InventoryClass inventoryClass =
        optEnum(reader, u"inventoryClass", inventoryClassNames, InventoryClass::commercial);

    CatalogItem item(id, sku, name, kind, price, giro, inventoryClass);
    item.category = reader.optTextOrNone(u"category");
    item.priceCurrency = readCurrency(reader.raw(u"priceCurrency"));
    item.stock = reader.optNumber(u"stock", 0);
    item.durationMinutes = optWholeNumber(reader, u"durationMinutes");
    item.active = reader.optBool(u"active", true);
    // The value set by the constructor is passed as the default, here and for fulfilment and
    // sellable, so an article stored without these keys keeps what its kind and inventory class
    // imply. These reads must therefore follow construction.
    item.stockMode = optEnum(reader, u"stockMode", stockModeNames, item.stockMode);
    item.sellFulfillment =
        optEnum(reader, u"sellFulfillment", sellFulfillmentModeNames, item.sellFulfillment);
    item.sellable = reader.optBool(u"sellable", item.sellable);
    // A blank unit leaves the member default "pza" in place; anything else is stored normalised.
    const QString unit = reader.lenientText(u"inventoryUnit");
    if (!unit.trimmed().isEmpty())
        item.inventoryUnit = RecipeUnits::normalize(unit);
    item.unitFactors = readUnitFactors(reader.raw(u"unitFactors"));
    item.perishable = reader.optBool(u"perishable", false);
    item.expiryWarningDays = reader.optInteger(u"expiryWarningDays", 30);
    item.imageUrl = nonBlank(reader.optTextOrNone(u"imageUrl"));
    item.showStockInKiosk = reader.optBool(u"showStockInKiosk", false);
    item.cfdiProductServiceCode = reader.optTextOrNone(u"cfdiProductServiceCode");
    item.cfdiUnitCode = reader.optText(u"cfdiUnitCode", QStringLiteral("H87"));
    item.cfdiUnitName = reader.optTextOrNone(u"cfdiUnitName");
    item.cfdiTaxObject = reader.optText(u"cfdiTaxObject", QStringLiteral("01"));
    item.cfdiIvaRate = reader.optNumber(u"cfdiIvaRate", 0);
    // Anything but a list leaves the bundle without parts.
    if (const List* parts = reader.raw(u"bundleParts").listIf())
        item.bundleParts = recordsOf<BundlePart>(u"bundleParts", *parts);
    item.supplierPrices = mapElementsOf<ItemSupplierPrice>(reader.raw(u"supplierPrices"));
    item.replenishment = readReplenishment(reader);
    item.canBeRecipeComponent = reader.flag(u"canBeRecipeComponent");
    return item;
}

// Writes each member under the key fromMap reads, so a new member needs a line in both or it is
// lost on saving. The extra lowStockThreshold does not compete when read back, because the
// replenishment map is written too and takes precedence.
Map CatalogItem::toMap() const {
    MapWriter writer;
    writer.add(QStringLiteral("id"), id)
        .add(QStringLiteral("sku"), sku)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("kind"), itemKindNames.name(kind))
        .add(QStringLiteral("price"), price)
        .add(QStringLiteral("category"), category)
        .add(QStringLiteral("priceCurrency"), moneyCurrencyNames.name(priceCurrency))
        .add(QStringLiteral("stock"), stock)
        .add(QStringLiteral("durationMinutes"), durationMinutes)
        .add(QStringLiteral("active"), active)
        .add(QStringLiteral("giro"), giro ? Value(businessKindNames.name(*giro)) : Value())
        .add(QStringLiteral("stockMode"), stockModeNames.name(stockMode))
        .add(QStringLiteral("sellFulfillment"), sellFulfillmentModeNames.name(sellFulfillment))
        .add(QStringLiteral("inventoryClass"), inventoryClassNames.name(inventoryClass))
        .add(QStringLiteral("inventoryUnit"), inventoryUnit)
        .add(QStringLiteral("unitFactors"), mapsOf(unitFactors))
        .add(QStringLiteral("perishable"), perishable)
        .add(QStringLiteral("expiryWarningDays"), expiryWarningDays)
        .add(QStringLiteral("imageUrl"), imageUrl)
        .add(QStringLiteral("showStockInKiosk"), showStockInKiosk)
        .add(QStringLiteral("cfdiProductServiceCode"), cfdiProductServiceCode)
        .add(QStringLiteral("cfdiUnitCode"), cfdiUnitCode)
        .add(QStringLiteral("cfdiUnitName"), cfdiUnitName)
        .add(QStringLiteral("cfdiTaxObject"), cfdiTaxObject)
        .add(QStringLiteral("cfdiIvaRate"), cfdiIvaRate)
        .add(QStringLiteral("sellable"), sellable)
        .add(QStringLiteral("bundleParts"), mapsOf(bundleParts))
        .add(QStringLiteral("supplierPrices"), mapsOf(supplierPrices))
        .add(QStringLiteral("replenishment"), replenishment.toMap())
        .add(QStringLiteral("canBeRecipeComponent"), canBeRecipeComponent);
    // Readers that predate policies still find the minimum here.
    if (replenishment.minStock)
        writer.add(QStringLiteral("lowStockThreshold"), *replenishment.minStock);
    return writer.take();
}

// Both tests are needed: stockMode is public and may come from the map, so a service stored with
// mode normal must still not track stock.
bool CatalogItem::tracksStock() const {
    return kind == ItemKind::product && stockMode != StockMode::none;
}

// If several entries are flagged as preferred, the first in list order wins. The result is a copy,
// so changing it leaves the article untouched.
std::optional<ItemSupplierPrice> CatalogItem::preferredSupplierPrice() const {
    for (const ItemSupplierPrice& candidate : supplierPrices) {
        if (candidate.preferred)
            return candidate;
    }
    if (supplierPrices.empty())
        return std::nullopt;
    return supplierPrices.front();
}

// An unknown supplier gets the preferred price, not none, so the result may carry another
// supplierId. A caller that needs an exact match must compare the id.
std::optional<ItemSupplierPrice>
CatalogItem::supplierPriceFor(const std::optional<QString>& supplierId) const {
    if (supplierId && !supplierId->isEmpty()) {
        for (const ItemSupplierPrice& candidate : supplierPrices) {
            if (candidate.supplierId == *supplierId)
                return candidate;
        }
    }
    return preferredSupplierPrice();
}

double CatalogItem::priceIn(MoneyCurrency currency, double usdRate) const {
    // The listed price is returned unrounded, and the rate is not looked at, so this works even
    // with a rate of 0.
    if (currency == priceCurrency)
        return price;
    // Without a usable rate the answer is 0, not an error; this also keeps the division below away
    // from zero.
    if (usdRate <= 0)
        return 0;
    // At a rate of 17.5, 10 dollars become 175 pesos and 100 pesos become 5.71 dollars.
    return priceCurrency == MoneyCurrency::usd ? roundMoney(price * usdRate) : roundMoney(price / usdRate);
}

QString CatalogItem::listedPriceLabel() const {
    return moneyOf(priceCurrency, price);
}

// The other currency always differs from the listed one, so priceIn always converts here; with a
// rate of 0 or less the label shows an amount of 0.
QString CatalogItem::equivalentPriceLabel(double usdRate) const {
    const MoneyCurrency other = priceCurrency == MoneyCurrency::usd ? MoneyCurrency::mxn : MoneyCurrency::usd;
    return moneyOf(other, priceIn(other, usdRate));
}

// A code made only of spaces counts as missing.
bool CatalogItem::requiresFiscalCatalog() const {
    const bool hasCode = cfdiProductServiceCode && !cfdiProductServiceCode->trimmed().isEmpty();
    return active && sellable && !hasCode;
}

// A factor of 12 means that one fromUnit holds 12 inventory units. Codes are normalised on both
// sides so that lookups do not depend on how a unit was typed.
UnitFactors CatalogItem::unitFactorsToBase() const {
    UnitFactors factors{{RecipeUnits::normalize(inventoryUnit), 1.0}};
    for (const UnitFactor& unitFactor : unitFactors) {
        const QString code = RecipeUnits::normalize(unitFactor.fromUnit);
        // Checked again although fromMap filters too, because unitFactors is public and can be
        // filled without it.
        if (!code.isEmpty() && unitFactor.factor > 0)
            factors.insert(code, unitFactor.factor);
    }
    return factors;
}

double CatalogItem::qtyInBase(const QString& unit, double qty, const UnitLabels& labels) const {
    return RecipeUnits::toBase(inventoryUnit, unitFactorsToBase(), unit, qty, labels);
}

QStringList CatalogItem::convertibleUnits(const QStringList& extraCodes) const {
    return RecipeUnits::convertibleCodesFor(extraCodes, unitFactorsToBase(), inventoryUnit);
}

// Asks through tryToBase, so a unit that does not convert gives false instead of the error
// qtyInBase raises.
bool CatalogItem::canConvertUnit(const QString& unit) const {
    return RecipeUnits::tryToBase(inventoryUnit, unitFactorsToBase(), unit).has_value();
}

} // namespace velto
