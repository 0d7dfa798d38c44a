#pragma once

#include "core/date_time.h"
#include "domain/enums/money_currency.h"
#include "domain/models/purchasing/purchase_plan.h"
#include "domain/models/purchasing/purchase_plan_line.h"
#include "quarnel/api/value.h"

#include <optional>
#include <vector>

namespace velto {

// One article of a purchase the assistant suggests.
struct PurchaseRecommendationItem {
    QString itemId{};
    QString name = QStringLiteral("Artículo");
    std::optional<QString> imageUrl{};
    double stockActual = 0;
    double suggestedQty = 1;
    std::optional<QString> supplierId{};
    std::optional<QString> supplierName{};
    // In the article's currency.
    std::optional<double> unitCost{};
    MoneyCurrency currency = MoneyCurrency::mxn;
    // The cost is missing or estimated.
    bool needsCost = false;
    std::vector<PurchaseSupplierOption> supplierOptions{};

    static PurchaseRecommendationItem fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
    // The plan line of the item, ordering the suggested quantity.
    PurchasePlanLine toPlanLine() const;
};

// A purchase the assistant suggests, shown as a card; it becomes a draft purchase plan.
struct BrainPurchaseRecommendation {
    QString id{};
    QString title = QStringLiteral("Te recomiendo revisar compras");
    QString subtitle{};
    std::vector<PurchaseRecommendationItem> items{};
    std::optional<QString> costHint{};
    std::optional<DateTime> createdAt{};

    static BrainPurchaseRecommendation fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
    // A draft plan of the items, created at the recommendation's time or now.
    PurchasePlan toPlan() const;
};

} // namespace velto
