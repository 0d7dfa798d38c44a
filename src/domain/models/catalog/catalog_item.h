#pragma once

#include "domain/enums/business_kind.h"
#include "domain/enums/catalog_enums.h"
#include "domain/enums/money_currency.h"
#include "domain/models/catalog/bundle_part.h"
#include "domain/models/catalog/item_supplier_price.h"
#include "domain/models/catalog/replenishment_policy.h"
#include "domain/models/catalog/unit_factor.h"
#include "domain/support/map_reader.h"
#include "domain/units/recipe_units.h"

#include <optional>
#include <vector>

namespace velto {

// One article of the catalogue: a good, a service or a bundle, with its price, stock handling, units,
// suppliers, replenishment settings and invoicing data.
class CatalogItem {
public:
    // The stock mode, fulfilment and sellable flag start from the kind and the inventory class; a
    // caller that wants others sets them after construction.
    CatalogItem(QString id, QString sku, QString name, ItemKind kind, double price,
                std::optional<BusinessKind> giro, InventoryClass inventoryClass = InventoryClass::commercial);

    QString id;
    QString sku;
    QString name;
    ItemKind kind;
    double price; // in priceCurrency
    std::optional<QString> category;
    MoneyCurrency priceCurrency = MoneyCurrency::mxn;
    double stock = 0; // in the inventory unit
    std::optional<qint64> durationMinutes;
    bool active = true;
    std::optional<BusinessKind> giro; // none: the article belongs to no business kind
    StockMode stockMode;
    SellFulfillmentMode sellFulfillment;
    InventoryClass inventoryClass;
    QString inventoryUnit = QStringLiteral("pza");
    std::vector<UnitFactor> unitFactors;
    std::vector<BundlePart> bundleParts;
    bool perishable = false;
    qint64 expiryWarningDays = 30;
    std::optional<QString> imageUrl;
    bool showStockInKiosk = false;
    std::optional<QString> cfdiProductServiceCode;
    QString cfdiUnitCode = QStringLiteral("H87");
    std::optional<QString> cfdiUnitName;
    QString cfdiTaxObject = QStringLiteral("01");
    double cfdiIvaRate = 0; // a fraction: 0, 0.08, 0.16
    bool sellable;
    std::vector<ItemSupplierPrice> supplierPrices;
    ReplenishmentPolicy replenishment;
    bool canBeRecipeComponent = false;

    static StockMode defaultStockMode(ItemKind kind);
    static SellFulfillmentMode defaultSellFulfillment(ItemKind kind);
    static bool defaultSellable(InventoryClass inventoryClass);

    static CatalogItem fromMap(const Map& map);
    Map toMap() const;

    bool tracksStock() const;
    // The preferred supplier's price, else the first one; none without suppliers.
    std::optional<ItemSupplierPrice> preferredSupplierPrice() const;
    // The supplier's own price, falling back to the preferred one.
    std::optional<ItemSupplierPrice> supplierPriceFor(const std::optional<QString>& supplierId) const;
    // The price in a currency at a dollar rate (pesos per dollar); converted prices are rounded to cents.
    double priceIn(MoneyCurrency currency, double usdRate) const;
    QString listedPriceLabel() const;
    // The price in the other currency, shown beside the listed one.
    QString equivalentPriceLabel(double usdRate) const;
    // Active and sellable without a product/service code for invoices.
    bool requiresFiscalCatalog() const;

    // Normalised unit code → inventory units in one of it; the inventory unit itself is 1.
    UnitFactors unitFactorsToBase() const;
    // A quantity in the inventory unit; raises UnitConversionError when the unit does not convert.
    double qtyInBase(const QString& unit, double qty, const UnitLabels& labels = {}) const;
    QStringList convertibleUnits(const QStringList& extraCodes) const;
    bool canConvertUnit(const QString& unit) const;
};

} // namespace velto
