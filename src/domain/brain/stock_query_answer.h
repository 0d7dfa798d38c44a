#pragma once

#include "core/date_time.h"
#include "domain/enums/enum_table.h"
#include "domain/enums/stock_enums.h"
#include "domain/models/catalog/catalog_item.h"
#include "quarnel/api/value.h"

#include <optional>
#include <vector>

namespace velto {

// How a stock question's article was found.
enum class StockQueryMatchKind { none, ambiguous, notTrackable, exact };
inline constexpr EnumTable stockQueryMatchKindNames{std::to_array<EnumName<StockQueryMatchKind>>({
    {StockQueryMatchKind::none, "none"},
    {StockQueryMatchKind::ambiguous, "ambiguous"},
    {StockQueryMatchKind::notTrackable, "notTrackable"},
    {StockQueryMatchKind::exact, "exact"},
})};

// An article's available quantity in one warehouse, in base units.
struct StockQueryWarehouseLine {
    QString warehouseId{};
    QString warehouseName{};
    double qtyBase = 0;
};

// The answer to a stock question, read from the store's own stock; built in memory, never stored.
struct StockQueryAnswer {
    QString text{};
    StockQueryMatchKind kind = StockQueryMatchKind::none;
    DateTime readAt{};
    QString source = QStringLiteral("local_canonical");
    std::optional<QString> itemId{};
    std::optional<QString> itemName{};
    std::optional<QString> sku{};
    std::optional<double> qtyBase{};
    std::optional<QString> baseUnit{};
    // The warehouse asked about; none when the answer covers them all.
    std::optional<QString> warehouseId{};
    std::optional<QString> warehouseName{};
    // Filled only when the answer covers all warehouses.
    std::vector<StockQueryWarehouseLine> warehouseLines{};
    std::optional<QString> packUnit{};
    std::optional<double> packToBase{};
    std::optional<double> packEquivalent{};
    std::optional<StockAlertLevel> level{};
    std::optional<double> minStock{};
    bool usingDefaultMin = false;
    // Filled only when the question named several articles.
    std::vector<CatalogItem> candidates{};
    // "almacen" or "catalogo".
    QString detailRoute{};

    // The answer as the reply carries it; absent values are null.
    quarnel::Map toStructuredMap() const;
};

} // namespace velto
