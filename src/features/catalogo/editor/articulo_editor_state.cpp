/*
 * Turns a stored article into the plain values and texts that the editor's cards change, and makes
 * the keys of the list price fields. Numbers that are typed become text here, and builtItem with
 * its helpers reads them back at the save. The list prices are left empty because they come from
 * the store: fillListPrices adds them afterwards, under the same keys that saveExtras looks up.
 */
#include "features/catalogo/editor/articulo_editor_state.h"

#include "core/format.h"

namespace velto {

namespace {

// No value gives an empty text, so a limit that was never set stays apart from one set to 0.
QString optionalNumber(const std::optional<double>& value) {
    return value ? quantityText(*value) : QString();
}

} // namespace

ArticuloEditorState ArticuloEditorState::load(const std::optional<CatalogItem>& item, const QString& newId) {
    ArticuloEditorState state;
    state.opened = item;
    // A new article keeps the struct's defaults, such as 30 minutes and "pza", and takes only its
    // id from the caller.
    if (!item) {
        state.id = newId;
        return state;
    }
    state.id = item->id;
    state.kind = item->kind;
    state.sku = item->sku;
    state.name = item->name;
    state.category = item->category.value_or(QString());
    state.imageUrl = item->imageUrl.value_or(QString());
    // A missing duration shows as 30; builtItem writes minutes for a service only, so this default
    // never reaches a product.
    state.minutes = QString::number(item->durationMinutes.value_or(30));
    state.stockMode = item->stockMode;
    state.sellFulfillment = item->sellFulfillment;
    state.inventoryClass = item->inventoryClass;
    state.inventoryUnit = item->inventoryUnit;
    for (const UnitFactor& factor : item->unitFactors)
        state.unitFactors.push_back({.unit = factor.fromUnit, .factor = quantityText(factor.factor)});
    // For an opened article this text does not decide the saved stock: savedStock takes it from
    // `opened`.
    state.stock = quantityText(item->stock);
    state.perishable = item->perishable;
    state.expiryWarningDays = item->expiryWarningDays;
    state.canBeRecipeComponent = item->canBeRecipeComponent;
    const ReplenishmentPolicy& policy = item->replenishment;
    state.alertsEnabled = policy.alertsEnabled;
    state.minStock = optionalNumber(policy.minStock);
    state.targetStock = optionalNumber(policy.targetStock);
    state.safetyStock = optionalNumber(policy.safetyStock);
    state.reorderPoint = optionalNumber(policy.reorderPoint);
    state.minPurchaseQty = optionalNumber(policy.minPurchaseQty);
    state.purchaseMultiple = optionalNumber(policy.purchaseMultiple);
    // savedPolicy splits this text at the commas and trims each piece.
    state.aliases = policy.aliases.join(QStringLiteral(", "));
    state.active = item->active;
    state.showStockInKiosk = item->showStockInKiosk;
    state.parts = item->bundleParts;
    state.price = QString::number(item->price, 'f', 2);
    state.priceCurrency = item->priceCurrency;
    state.cfdiProductService = item->cfdiProductServiceCode.value_or(QString());
    state.cfdiUnitName = item->cfdiUnitName.value_or(QString());
    state.cfdiUnitCode = item->cfdiUnitCode;
    state.cfdiTaxObject = item->cfdiTaxObject;
    state.cfdiIvaRate = item->cfdiIvaRate;
    state.sellable = item->sellable;
    state.supplierPrices = item->supplierPrices;
    return state;
}

QString ArticuloEditorState::listPriceKey(const QString& listId, MoneyCurrency currency) {
    return listId + QLatin1Char(':') + QLatin1String(currency == MoneyCurrency::usd ? "usd" : "mxn");
}

} // namespace velto
