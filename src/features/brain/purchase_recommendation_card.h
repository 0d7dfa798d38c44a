#pragma once

#include "domain/brain/purchase_recommendation.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velto {

class RecommendationItemTile;
class VeltoStore;

// A purchase the assistant suggests: its first articles (all of them once asked), the cost hint and
// "Preparar compra", which turns it into a draft purchase plan and opens the plan editor in place of
// the assistant. A plan made from it earlier opens as it was kept; once confirmed or cancelled the card
// says it was used. Made for each row in view, so it reads nothing but the signed-in user's role and the
// stock of the articles it shows.
class PurchaseRecommendationCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int shortListSize = 3;

    PurchaseRecommendationCard(VeltoStore& store, BrainPurchaseRecommendation recommendation,
                               QWidget* parent = nullptr);

    bool isExpanded() const { return expanded; }

signals:
    // The card got taller: the rest of the articles or the note that it was used show now.
    void grew();

private:
    void expand();
    void prepare();
    RecommendationItemTile* tileFor(const PurchaseRecommendationItem& item);

    VeltoStore& store;
    const BrainPurchaseRecommendation recommendation;
    bool expanded = false;
    QVBoxLayout* tiles;
    QPushButton* more = nullptr;
    QPushButton* prepareButton;
    QLabel* usedNote;
};

// "Ver el otro artículo", "Ver los otros 2 artículos".
QString hiddenItemsText(qsizetype hidden);

} // namespace velto
