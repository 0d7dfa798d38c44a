/*
 * Works out how urgent an article's stock is and how much of it to prepare or buy. suggest settles
 * the base and purchase units, takes the missing quantity from needOf, then tries producing, then
 * buying, and otherwise leaves the action at none. alertLevel looks at stock and settings alone,
 * so incoming goods and expected sales do not change it. Quantities stay in the inventory unit and
 * are turned into packs just for buying. Nothing is kept between calls.
 */
#include "domain/inventory/replenishment_engine.h"

#include "core/rounding.h"
#include "domain/units/quantity_format.h"
#include "domain/units/unit_conversion.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// The largest quantity a suggestion asks for.
constexpr double largestNeed = 999999999;
constexpr double defaultHorizonDays = 7;

struct PackUnit {
    QString unit;
    double factor = 1;
};

PackUnit packUnitOf(const CatalogItem& item, const std::optional<ItemSupplierPrice>& price,
                    const QString& base) {
    const QString unit = price && price->purchaseUnit ? RecipeUnits::normalize(*price->purchaseUnit) : base;
    const std::optional<double> factor = UnitConversion::factorOrNull(
        base, unit, price ? price->purchaseUnitToBase : std::nullopt, item.unitFactorsToBase());
    // Unit and factor fall back together to the base unit and 1 when no positive conversion is
    // found, because suggest divides by the factor to count packs.
    if (!factor || *factor <= 0)
        return {base, 1};
    return {unit, *factor};
}

// The target and what the outlook added to it or took off, so that what is missing adds up: "20 más 14
// de ventas esperadas en 7 días".
QString aimedText(double target, const ReplenishmentNeed& parts) {
    QString text = formatQtyPlain(target);
    // Parts no larger than the tolerance are left out of the sentence, although needOf still
    // counts them.
    if (parts.expectedSales > quantityTolerance) {
        const QString days = formatQtyPlain(parts.horizonDays);
        text +=
            QStringLiteral(" más %1 de ventas esperadas en %2 %3")
                .arg(formatQtyPlain(parts.expectedSales), days, unitWordAfter(days, QStringLiteral("día")));
    }
    if (parts.expiringTaken > quantityTolerance)
        text +=
            QStringLiteral(" menos %1 por lotes que caducan pronto").arg(formatQtyPlain(parts.expiringTaken));
    return text;
}

} // namespace

// The first matching rule wins, so the checks must run from most to least urgent. Excess is
// reached only by stock above both the reorder point and the minimum. A safety stock, minimum or
// target of 0 switches off its own check.
StockAlertLevel ReplenishmentEngine::alertLevel(const EffectiveReplenishment& settings, double stock) {
    if (!settings.alertsEnabled)
        return StockAlertLevel::normal;
    if (stock <= 0)
        return StockAlertLevel::out;
    if (settings.safetyStock > 0 && stock <= settings.safetyStock)
        return StockAlertLevel::critical;
    if (stock <= settings.reorderPoint || stock <= settings.minStock) {
        // With a minimum of 8, a stock of 2 is critical (0.25 × 8 = 2) and a stock of 3 is low,
        // unless the safety stock has already decided.
        if (settings.minStock > 0 && stock <= 0.25 * settings.minStock)
            return StockAlertLevel::critical;
        return StockAlertLevel::low;
    }
    if (settings.targetStock > 0 && stock > settings.targetStock)
        return StockAlertLevel::excess;
    return StockAlertLevel::normal;
}

// With target 20, stock 5, incoming 3, 2 sold per day over 7 days and 8 expiring soon, demand is
// 14, the shortfall is 20 − 5 − 3 + 14 = 26, half of the expiring stock takes off 4, and 22 are
// missing.
ReplenishmentNeed ReplenishmentEngine::needOf(const EffectiveReplenishment& settings, double stock,
                                              double incoming, const ReplenishmentOutlook& outlook) {
    // The lead time wins over the coverage days. A lead time set to 0 still counts as set and
    // gives no expected sales.
    const double horizonDays =
        settings.leadTimeDays.value_or(settings.coverageDays.value_or(defaultHorizonDays));
    const double demand = outlook.soldPerDay > 0 ? outlook.soldPerDay * horizonDays : 0;
    const double before = settings.targetStock - stock - incoming + demand;
    double missing = before;
    // The test for a positive shortfall keeps the clamp's bounds in order. The deduction stops at
    // 0: a shortfall of 3 with 10 expiring soon gives 0 and an expiringTaken of 3, not 5.
    if (outlook.expiringSoonBase > 0 && missing > 0)
        missing = std::clamp(missing - 0.5 * outlook.expiringSoonBase, 0.0, missing);
    // A surplus leaves missing negative until here, where it becomes a quantity of 0. The other
    // parts are reported without the cap.
    return {.quantity = std::clamp(missing, 0.0, largestNeed),
            .expectedSales = demand,
            .expiringTaken = before - missing,
            .horizonDays = horizonDays};
}

double ReplenishmentEngine::need(const EffectiveReplenishment& settings, double stock, double incoming,
                                 const ReplenishmentOutlook& outlook) {
    return needOf(settings, stock, incoming, outlook).quantity;
}

ReplenishmentSuggestion ReplenishmentEngine::suggest(const CatalogItem& item,
                                                     const std::optional<ItemSupplierPrice>& supplierPrice,
                                                     const EffectiveReplenishment& settings,
                                                     const std::optional<QString>& supplierName, double stock,
                                                     double incoming, const ReplenishmentOutlook& outlook,
                                                     const UnitLabels& labels) {
    const QString base = RecipeUnits::normalize(item.inventoryUnit);
    const PackUnit pack = packUnitOf(item, supplierPrice, base);
    const ReplenishmentNeed parts = needOf(settings, stock, incoming, outlook);
    const double need = parts.quantity;

    const auto inBase = [&](double qty) { return formatQtyWithUnit(qty, base, labels); };
    const QString aimed = aimedText(settings.targetStock, parts);
    ReplenishmentSuggestion suggestion{
        .itemId = item.id,
        .itemName = item.name,
        .stock = stock,
        .incoming = incoming,
        .target = settings.targetStock,
        .packFactor = pack.factor,
        .purchaseUnit = pack.unit,
        .expectedSales = roundQuantity(parts.expectedSales),
        .expiringTaken = roundQuantity(parts.expiringTaken),
        .horizonDays = parts.horizonDays,
        .level = alertLevel(settings, stock),
    };

    const std::optional<double> capacity = outlook.productionCapacity;
    // Producing is chosen only when it covers the whole need: with a capacity of 10, a need of 12
    // goes on to buying. A capacity of at least 1 also keeps the bounds of the clamp below in
    // order, and that clamp removes the tolerance by which the need may exceed the capacity.
    if (outlook.prefersProduce && capacity && *capacity >= 1 && need >= 1 &&
        item.inventoryClass == InventoryClass::finishedGood && need <= *capacity + quantityTolerance) {
        const double toPrepare = std::clamp(need, 1.0, *capacity);
        suggestion.action = ReplenishmentAction::produce;
        suggestion.suggestedBaseQty = roundQuantity(need);
        suggestion.roundedBaseQty = roundQuantity(toPrepare);
        suggestion.reason =
            QStringLiteral("Hay %1, objetivo %2: faltan %3. Puedes preparar %4 con insumos actuales.")
                .arg(inBase(stock), aimed, formatQtyPlain(need), formatQtyPlain(toPrepare));
        return suggestion;
    }

    // Set before the need is tested, so a suggestion with nothing to buy carries them too, while
    // one to produce has already returned without them. needsCost is also true for a price of 0;
    // suggestsPurchase tells whether that matters.
    suggestion.supplierId = supplierPrice ? std::optional(supplierPrice->supplierId) : std::nullopt;
    suggestion.supplierName = supplierName;
    suggestion.unitCost = supplierPrice ? std::optional(supplierPrice->purchasePrice) : std::nullopt;
    suggestion.currency = supplierPrice ? supplierPrice->currency : MoneyCurrency::mxn;
    suggestion.needsCost = !(supplierPrice && supplierPrice->purchasePrice > 0);

    // Without this threshold, a tiny floating-point remainder would be rounded up to a whole pack.
    if (need >= quantityTolerance) {
        const double rounded =
            roundUpToPurchasePacks(settings.minPurchaseQty, settings.purchaseMultiple, need, pack.factor);
        const double packs = rounded / pack.factor;
        const QString tail = pack.unit == base || pack.factor == 1
                                 ? QStringLiteral("se sugiere %1.").arg(inBase(rounded))
                                 : QStringLiteral("se redondeó a %1 de %2 = %3.")
                                       .arg(formatQtyWithUnit(packs, pack.unit, labels),
                                            formatQtyPlain(pack.factor), inBase(rounded));
        const QString coming =
            incoming > 0 ? QStringLiteral(", vienen %1").arg(formatQtyPlain(incoming)) : QString();
        suggestion.action = ReplenishmentAction::buy;
        suggestion.suggestedBaseQty = roundQuantity(need);
        suggestion.roundedBaseQty = rounded;
        suggestion.packs = roundQuantity(packs);
        // QString's arg with several strings fills the placeholders in one pass, so a percent sign
        // inside a unit label is not taken for another placeholder.
        suggestion.reason = QStringLiteral("Hay %1%2, objetivo %3: faltan %4; %5")
                                .arg(inBase(stock), coming, aimed, formatQtyPlain(need), tail);
        return suggestion;
    }

    suggestion.reason = incoming > 0 ? QStringLiteral("Hay %1 y vienen %2; alcanza el objetivo %3.")
                                           .arg(formatQtyPlain(stock), formatQtyPlain(incoming),
                                                formatQtyPlain(settings.targetStock))
                                     : QStringLiteral("Hay %1; no hace falta comprar.").arg(inBase(stock));
    return suggestion;
}

double roundUpToPurchasePacks(std::optional<double> minPacks, std::optional<double> multiple, double baseQty,
                              double packFactor) {
    if (baseQty <= 0)
        return 0;
    const double factor = packFactor > 0 ? packFactor : 1;
    const double step = multiple && *multiple > 0 ? *multiple : 1;
    // A need of 50 in packs of 12 gives 5 packs; a multiple of 2 raises them to 6, and a minimum
    // of 10 raises them to 10, so the result is 120.
    double packs = std::ceil(baseQty / factor);
    if (step > 1)
        packs = std::ceil(packs / step) * step;
    if (minPacks && *minPacks > 0 && packs < *minPacks)
        packs = *minPacks;
    return roundQuantity(packs * factor);
}

} // namespace velto
