/*
 * Prices ingredients in pesos per inventory unit and suggests codes for finished lots. The cost
 * comes from what was actually received, then from the preferred supplier's price, and is zero
 * when neither exists; the estimated flag marks the last two cases. Recipe lines and batches build
 * on this same figure.
 */
#include "core/clock.h"
#include "core/format.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

// A receipt keeps no currency of its own: it is in the currency of the order it was received against,
// and in pesos without one.
MoneyCurrency receiptCurrency(const Purchase& receipt, const std::vector<PurchaseOrder>& orders) {
    if (!receipt.purchaseOrderId)
        return MoneyCurrency::mxn;
    const auto order = std::ranges::find(orders, *receipt.purchaseOrderId, &PurchaseOrder::id);
    return order != orders.end() ? order->currency : MoneyCurrency::mxn;
}

double pesosPer(MoneyCurrency currency, double usdRate) {
    return currency == MoneyCurrency::usd ? usdRate : 1.0;
}

} // namespace

IngredientUnitCost VeltoStore::ingredientUnitCostInfo(const QString& itemId) const {
    const double usdRate = current.rates.usdRate;
    double spent = 0;
    double received = 0;
    for (const Purchase& receipt : current.lists.purchases) {
        // Looked up at most once per receipt, and only if one of its lines counts, which spares
        // the order search for the rest.
        std::optional<double> toPesos;
        for (const PurchaseLine& line : receipt.lines) {
            if (line.itemId != itemId || !(line.baseQty > 0) || !(line.unitCostBase > 0))
                continue;
            if (!toPesos)
                toPesos = pesosPer(receiptCurrency(receipt, current.lists.purchaseOrders), usdRate);
            // Weights each price by its quantity: 10 units at 2 pesos and 30 at 4 give 140 / 40 =
            // 3.5. Dollar receipts of any age are converted at the current rate.
            spent += line.baseQty * line.unitCostBase * *toPesos;
            received += line.baseQty;
        }
    }
    if (received > 0)
        return {.cost = spent / received, .estimated = false};
    if (const CatalogItem* item = itemById(itemId)) {
        const auto price = item->preferredSupplierPrice();
        if (price && price->purchasePrice > 0)
            return {.cost =
                        price->unitCostInBaseFor(item->inventoryUnit) * pesosPer(price->currency, usdRate),
                    .estimated = true};
    }
    return {.cost = 0, .estimated = true};
}

double VeltoStore::ingredientUnitCost(const QString& itemId) const {
    return ingredientUnitCostInfo(itemId).cost;
}

// The quantity must be in the inventory unit before it meets the cost: 500 g at 0.02 per gram
// costs 10. An unknown article costs nothing.
double VeltoStore::recipeLineCost(const QString& itemId, const QString& unit, double qty) const {
    const CatalogItem* item = itemById(itemId);
    if (!item)
        return 0;
    return item->qtyInBase(unit, qty, current.unitLabels) * ingredientUnitCost(itemId);
}

QString VeltoStore::suggestFinishedLotCode(const CatalogItem& item) const {
    const QString sku = item.sku.trimmed();
    QString prefix;
    if (sku.isEmpty()) {
        prefix = QStringLiteral("PT");
    } else {
        // Keeps plain letters and digits only, so "ab-12" becomes "AB12". The day follows without
        // its hyphens, which makes the suggestion the same all day for one article.
        for (const QChar c : sku.toUpper()) {
            if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                prefix.append(c);
        }
    }
    return prefix + QLatin1Char('-') + formatDayKey(now()).remove(QLatin1Char('-'));
}

} // namespace velto
