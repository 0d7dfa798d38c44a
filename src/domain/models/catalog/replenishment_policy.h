#pragma once

#include "domain/support/map_reader.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velto {

// The settings of one warehouse that replace the article's; a field left as none keeps the article's.
class WarehouseReplenishmentOverride {
public:
    QString warehouseId;
    std::optional<bool> alertsEnabled;
    std::optional<double> minStock;
    std::optional<double> targetStock;
    std::optional<double> safetyStock;
    std::optional<double> reorderPoint;
    std::optional<double> coverageDays;
    std::optional<double> leadTimeDays;

    static WarehouseReplenishmentOverride fromMap(const Map& map);
    Map toMap() const;
};

// The replenishment settings in force for the business or one warehouse.
struct EffectiveReplenishment {
    bool alertsEnabled = true;
    double minStock = 0;
    double targetStock = 0;
    double safetyStock = 0;
    double reorderPoint = 0;
    bool usingDefaultMin = false; // the minimum is the fallback, not a stated one
    std::optional<double> coverageDays;
    std::optional<double> leadTimeDays;
    std::optional<double> minPurchaseQty;
    std::optional<double> purchaseMultiple;
    std::optional<QString> preferredSupplierId;
};

// An article's replenishment settings: alerts, stock levels in the inventory unit, coverage and lead
// time in days, purchase minimum and multiple in purchase packs, and the assistant's other names.
class ReplenishmentPolicy {
public:
    bool alertsEnabled = true;
    std::optional<double> minStock;
    std::optional<double> targetStock;
    std::optional<double> safetyStock;  // at or below: critical
    std::optional<double> reorderPoint; // at or below: low
    std::optional<double> coverageDays;
    std::optional<double> leadTimeDays; // wins over coverageDays
    std::optional<double> minPurchaseQty;
    std::optional<double> purchaseMultiple;
    std::optional<QString> preferredSupplierId;
    std::vector<WarehouseReplenishmentOverride> warehouseOverrides;
    QStringList aliases;

    static ReplenishmentPolicy fromMap(const Map& map);
    Map toMap() const;

    // The first override of the warehouse; none for a missing or empty id.
    std::optional<WarehouseReplenishmentOverride>
    overrideFor(const std::optional<QString>& warehouseId) const;
    // The settings in force, the warehouse's override over the article's values, with the fallback
    // minimum when none is stated.
    EffectiveReplenishment resolve(const std::optional<QString>& warehouseId, double fallbackMin) const;
};

} // namespace velto
