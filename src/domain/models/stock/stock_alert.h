#pragma once

#include "core/date_time.h"
#include "domain/enums/stock_enums.h"
#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// The stored state of one article's stock alert, optionally at one warehouse. The system never writes
// one itself; states arrive through a backup restore, so there is only a reader.
struct StockAlertState {
    QString id{};
    QString itemId{};
    std::optional<QString> warehouseId{};
    StockAlertLevel level = StockAlertLevel::normal;
    DateTime updatedAt{};
    std::optional<DateTime> silencedUntil{};
    bool attended = false;

    // The state that speaks for the article as a whole: its id is the article id, or it names the
    // article without a warehouse.
    bool coversArticle(const QString& articleId) const;
    // The alert stays out of the active list while silenced, or while attended at the same level.
    bool hidesAlert(StockAlertLevel currentLevel, const DateTime& at) const;

    // `readAt` stands in for a date that is missing or not a date.
    static StockAlertState fromMap(const quarnel::Map& map, const DateTime& readAt);
};

// One row of the active stock alerts (built by the store, never stored).
struct StockAlertView {
    QString itemId{};
    QString itemName{};
    double available = 0;
    QString inventoryUnit{};
    StockAlertLevel level = StockAlertLevel::normal;
    double minStock = 0;
    bool usingDefaultMin = false;
    double incomingQty = 0;
    double suggestedPacks = 0;
    double suggestedQty = 0;
    QString purchaseUnit{};
    double packFactor = 1;
    QString reason{};
};

} // namespace velto
