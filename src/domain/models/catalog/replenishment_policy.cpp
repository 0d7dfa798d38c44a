/*
 * Stores an article's replenishment settings with per-warehouse overrides, and merges them into
 * the values in force. Optional fields keep "not stated" apart from 0 all the way from the stored
 * map to resolve(), which relies on that difference. There each level is taken from the warehouse,
 * then the article, and finally from a fallback where one exists.
 */
#include "domain/models/catalog/replenishment_policy.h"

#include "domain/support/map_reader.h"

namespace velto {

WarehouseReplenishmentOverride WarehouseReplenishmentOverride::fromMap(const Map& map) {
    const MapReader reader(map);
    WarehouseReplenishmentOverride result;
    result.warehouseId = reader.optText(u"warehouseId");
    // Read only when present, so that a missing key stays none and the article's own setting
    // applies. A default of true or false would override it.
    if (reader.hasValue(u"alertsEnabled"))
        result.alertsEnabled = reader.boolean(u"alertsEnabled");
    result.minStock = reader.optNumberOrNone(u"minStock");
    result.targetStock = reader.optNumberOrNone(u"targetStock");
    result.safetyStock = reader.optNumberOrNone(u"safetyStock");
    result.reorderPoint = reader.optNumberOrNone(u"reorderPoint");
    result.coverageDays = reader.optNumberOrNone(u"coverageDays");
    result.leadTimeDays = reader.optNumberOrNone(u"leadTimeDays");
    return result;
}

Map WarehouseReplenishmentOverride::toMap() const {
    return MapWriter()
        .add(QStringLiteral("warehouseId"), warehouseId)
        .add(QStringLiteral("alertsEnabled"), alertsEnabled)
        .add(QStringLiteral("minStock"), minStock)
        .add(QStringLiteral("targetStock"), targetStock)
        .add(QStringLiteral("safetyStock"), safetyStock)
        .add(QStringLiteral("reorderPoint"), reorderPoint)
        .add(QStringLiteral("coverageDays"), coverageDays)
        .add(QStringLiteral("leadTimeDays"), leadTimeDays)
        .take();
}

// Alerts are on unless the map says otherwise; the numeric settings stay none when missing,
// leaving the defaults to resolve().
ReplenishmentPolicy ReplenishmentPolicy::fromMap(const Map& map) {
    const MapReader reader(map);
    ReplenishmentPolicy policy;
    policy.alertsEnabled = reader.optBool(u"alertsEnabled", true);
    policy.minStock = reader.optNumberOrNone(u"minStock");
    policy.targetStock = reader.optNumberOrNone(u"targetStock");
    policy.safetyStock = reader.optNumberOrNone(u"safetyStock");
    policy.reorderPoint = reader.optNumberOrNone(u"reorderPoint");
    policy.coverageDays = reader.optNumberOrNone(u"coverageDays");
    policy.leadTimeDays = reader.optNumberOrNone(u"leadTimeDays");
    policy.minPurchaseQty = reader.optNumberOrNone(u"minPurchaseQty");
    policy.purchaseMultiple = reader.optNumberOrNone(u"purchaseMultiple");
    const std::optional<QString> supplier = reader.optTextOrNone(u"preferredSupplierId");
    // A blank supplier id is dropped, while any other is kept untrimmed.
    if (supplier && !supplier->trimmed().isEmpty())
        policy.preferredSupplierId = supplier;
    policy.warehouseOverrides =
        mapElementsOf<WarehouseReplenishmentOverride>(reader.raw(u"warehouseOverrides"));
    if (const List* aliases = reader.raw(u"aliases").listIf()) {
        for (const Value& alias : *aliases) {
            // Null is handled apart so that it is dropped as empty. Other values are turned into
            // text and trimmed, so a number can serve as an alias; duplicates are kept.
            const QString text = alias.isNull() ? QString() : quarnel::valueToText(alias).trimmed();
            if (!text.isEmpty())
                policy.aliases.append(text);
        }
    }
    return policy;
}

Map ReplenishmentPolicy::toMap() const {
    List aliasList;
    for (const QString& alias : aliases)
        aliasList.append(alias);
    return MapWriter()
        .add(QStringLiteral("alertsEnabled"), alertsEnabled)
        .add(QStringLiteral("minStock"), minStock)
        .add(QStringLiteral("targetStock"), targetStock)
        .add(QStringLiteral("safetyStock"), safetyStock)
        .add(QStringLiteral("reorderPoint"), reorderPoint)
        .add(QStringLiteral("coverageDays"), coverageDays)
        .add(QStringLiteral("leadTimeDays"), leadTimeDays)
        .add(QStringLiteral("minPurchaseQty"), minPurchaseQty)
        .add(QStringLiteral("purchaseMultiple"), purchaseMultiple)
        .add(QStringLiteral("preferredSupplierId"), preferredSupplierId)
        .add(QStringLiteral("warehouseOverrides"), mapsOf(warehouseOverrides))
        .add(QStringLiteral("aliases"), aliasList)
        .take();
}

// Returns a copy, so editing the result does not change the policy.
std::optional<WarehouseReplenishmentOverride>
ReplenishmentPolicy::overrideFor(const std::optional<QString>& warehouseId) const {
    if (!warehouseId || warehouseId->isEmpty())
        return std::nullopt;
    for (const WarehouseReplenishmentOverride& candidate : warehouseOverrides) {
        if (candidate.warehouseId == *warehouseId)
            return candidate;
    }
    return std::nullopt;
}

// With an article minimum of 10, a warehouse minimum of 4 and no reorder point or target, the
// result is minimum 4, reorder point 4 and target 8. With nothing stated and a fallback of 5, it
// is 5, 5 and 10, and usingDefaultMin is set. With a stated minimum of 0 and the same fallback, it
// is 0, 0 and 10.
EffectiveReplenishment ReplenishmentPolicy::resolve(const std::optional<QString>& warehouseId,
                                                    double fallbackMin) const {
    // Without a matching override, an empty one stands in; its fields are all none, so every pick
    // below falls through to the article.
    const WarehouseReplenishmentOverride local =
        overrideFor(warehouseId).value_or(WarehouseReplenishmentOverride());
    // Tests whether a value is present, not whether it is non-zero: a warehouse minimum of 0 beats
    // an article minimum of 10.
    const auto pick = [](const auto& overridden, const auto& own) { return overridden ? overridden : own; };
    const std::optional<double> min = pick(local.minStock, minStock);
    const std::optional<double> target = pick(local.targetStock, targetStock);
    const std::optional<double> reorder = pick(local.reorderPoint, reorderPoint);

    EffectiveReplenishment effective;
    effective.alertsEnabled = local.alertsEnabled.value_or(alertsEnabled);
    // Taken from the merged minimum before the fallback is applied; a stated minimum equal to the
    // fallback does not count as default.
    effective.usingDefaultMin = !min.has_value();
    effective.minStock = min.value_or(fallbackMin);
    // Needs the effective minimum from the line above, since that is the reorder point when none
    // is stated.
    effective.reorderPoint = reorder.value_or(effective.minStock);
    effective.safetyStock = pick(local.safetyStock, safetyStock).value_or(0.0);
    // A stated minimum of 0 still targets twice the fallback.
    effective.targetStock =
        target.value_or(effective.minStock > 0 ? 2 * effective.minStock : 2 * fallbackMin);
    // Coverage and lead time have no fallback and may stay none, so callers must handle that.
    effective.coverageDays = pick(local.coverageDays, coverageDays);
    effective.leadTimeDays = pick(local.leadTimeDays, leadTimeDays);
    // Purchase limits and supplier come from the article alone; a warehouse override has no such
    // fields.
    effective.minPurchaseQty = minPurchaseQty;
    effective.purchaseMultiple = purchaseMultiple;
    effective.preferredSupplierId = preferredSupplierId;
    return effective;
}

} // namespace velto
