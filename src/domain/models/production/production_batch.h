#pragma once

#include "core/date_time.h"
#include "domain/enums/production_batch_status.h"
#include "quarnel/api/value.h"

#include <optional>
#include <vector>

namespace velto {

// One ingredient (or one lot of it) consumed by a batch, in the ingredient's inventory unit.
struct ProductionConsumption {
    QString itemId{};
    QString name = QStringLiteral("Insumo");
    double qty = 0;
    QString unit = QStringLiteral("pza");
    // Cost of one unit.
    double unitCost = 0;
    std::optional<QString> lotId{};
    std::optional<QString> lotCode{};

    static ProductionConsumption fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

// One prepared batch of a finished article and what it consumed.
struct ProductionBatch {
    QString id{};
    QString recipeId{};
    qint64 recipeVersion = 1;
    QString finishedItemId{};
    QString finishedItemName = QStringLiteral("Producto");
    double plannedQty = 0;
    double actualQty = 0;
    QString warehouseId{};
    QString warehouseName{};
    QString locationId{};
    QString locationName{};
    // Lot of the finished product and its expiry.
    std::optional<QString> lotCode{};
    std::optional<DateTime> expiresAt{};
    double ingredientCost = 0;
    double fixedOverheadCost = 0;
    // The money amount of the percent overhead.
    double percentOverheadCost = 0;
    // Cost per unit produced.
    double unitCost = 0;
    DateTime createdAt{};
    std::optional<QString> userId{};
    std::optional<QString> userName{};
    std::optional<QString> notes{};
    ProductionBatchStatus status = ProductionBatchStatus::applied;
    std::vector<ProductionConsumption> consumptions{};

    // `readAt` stands in for a date that is missing or not a date.
    static ProductionBatch fromMap(const quarnel::Map& map, const DateTime& readAt);
    quarnel::Map toMap() const;
};

} // namespace velto
