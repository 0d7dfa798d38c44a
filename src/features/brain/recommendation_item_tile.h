#pragma once

#include "domain/brain/purchase_recommendation.h"

#include <QWidget>

namespace velto {

// One article of a purchase recommendation: its thumbnail beside its stock, the suggested quantity, the
// supplier (or the call to choose one) and the estimated unit cost when there is one. The stock is the
// article's now (`available`; infinite reads "Sin límite"), none when the article is gone.
class RecommendationItemTile : public QWidget {
    Q_OBJECT

public:
    static constexpr int thumbnailSize = 56;

    RecommendationItemTile(const PurchaseRecommendationItem& item, std::optional<double> available,
                           QWidget* parent = nullptr);
};

// "Costo est. $12.50" in the item's currency; none when it has no cost above 0.
std::optional<QString> estimatedCostText(const PurchaseRecommendationItem& item);

} // namespace velto
