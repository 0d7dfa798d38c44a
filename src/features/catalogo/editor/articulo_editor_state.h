#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/purchasing/supplier.h"
#include "domain/models/stock/stock_lot.h"
#include "domain/models/stock/stock_serial.h"

#include <QMap>
#include <QString>
#include <optional>
#include <vector>

namespace velto {

// One packaging or presentation of the article as typed: its unit code ("" for a new row) and the factor
// text.
struct UnitFactorDraft {
    QString unit;
    QString factor;

    bool operator==(const UnitFactorDraft&) const = default;
};

// One price-list price as the editor shows it: the text in its field and the text it was filled with, so
// the save applies only what the user changed.
struct ListPriceField {
    QString text;
    QString filled;
};

// Everything the item editor edits, as plain values. The cards change it; nothing reaches the store
// before the save builds the article from it.
struct ArticuloEditorState {
    // The article as opened; none for a new one.
    std::optional<CatalogItem> opened;
    QString id;

    // Identity.
    ItemKind kind = ItemKind::product;
    QString sku;
    QString name;
    QString category;
    QString imageUrl;
    QString minutes = QStringLiteral("30");

    // Inventory.
    StockMode stockMode = StockMode::normal;
    SellFulfillmentMode sellFulfillment = SellFulfillmentMode::stockFinished;
    InventoryClass inventoryClass = InventoryClass::commercial;
    QString inventoryUnit = QStringLiteral("pza");
    std::vector<UnitFactorDraft> unitFactors;
    QString stock = QStringLiteral("0.0");
    bool perishable = false;
    qint64 expiryWarningDays = 30;
    bool canBeRecipeComponent = false;
    std::vector<StockLot> pendingLots;
    std::vector<StockSerial> pendingSerials;
    QString lotCode;
    QString lotQty = QStringLiteral("1");
    std::optional<QDate> lotExpiry;
    QString serialsInput;

    // Replenishment and status.
    bool alertsEnabled = true;
    QString minStock;
    QString targetStock;
    QString safetyStock;
    QString reorderPoint;
    QString minPurchaseQty;
    QString purchaseMultiple;
    QString aliases;
    bool active = true;
    bool showStockInKiosk = false;

    // Bundle.
    std::vector<BundlePart> parts;
    std::optional<QString> partItemId;
    QString partQty = QStringLiteral("1");
    QString partSearch;

    // Pricing: the fields keyed by the list id, ":" and the currency's name.
    QString price;
    MoneyCurrency priceCurrency = MoneyCurrency::mxn;
    MoneyCurrency priceListCurrency = MoneyCurrency::mxn;
    QMap<QString, ListPriceField> listPrices;

    // Fiscal data and supplier offers: kept as loaded until their cards edit them.
    QString cfdiProductService;
    QString cfdiUnitName;
    QString cfdiUnitCode = QStringLiteral("H87");
    QString cfdiTaxObject = QStringLiteral("01");
    double cfdiIvaRate = 0;
    bool sellable = true;
    std::vector<ItemSupplierPrice> supplierPrices;

    // The offer being typed: it keeps its values across rebuilds until an offer is added, and the
    // currency after that too.
    std::optional<Supplier> supplier;
    QString supplierSearch;
    QString supplierPrice;
    QString supplierSku;
    MoneyCurrency supplierCurrency = MoneyCurrency::mxn;
    bool supplierPreferred = false;
    // The purchase unit's code; empty for the inventory unit.
    QString supplierUnit;
    QString supplierFactor;
    // The factor was filled by the unit picked, not typed: the next unit's conversion ignores it.
    bool supplierFactorFilled = false;
    // Why "Agregar proveedor" refused the offer, shown beside that button.
    std::optional<QString> supplierRefusal;

    std::optional<QString> error;
    bool saving = false;

    bool isNew() const { return !opened.has_value(); }

    // The state of an editor opened on the article, or on a new one that takes `newId`.
    static ArticuloEditorState load(const std::optional<CatalogItem>& item, const QString& newId);
    // The key of a price-list field.
    static QString listPriceKey(const QString& listId, MoneyCurrency currency);
};

} // namespace velto
