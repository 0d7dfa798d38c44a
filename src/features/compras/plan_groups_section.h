#pragma once

#include "domain/models/purchasing/purchase_plan.h"

#include <QFrame>
#include <QSet>
#include <vector>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace velto {

// One future order of the plan: a head with the supplier, the count and the total that opens or
// closes the rows of its lines.
class PlanGroupTile : public QFrame {
    Q_OBJECT

public:
    PlanGroupTile(const QString& key, bool expanded, QWidget* parent = nullptr);

    const QString& key() const { return groupKey; }
    void display(const PurchaseOrderGroup& group);

signals:
    void toggled(const QString& key, bool expanded);

private:
    QString groupKey;
    QToolButton* head;
    QWidget* rows;
    QVBoxLayout* rowColumn;
};

// "Órdenes que se crearán" of the plan editor: the heading, the pending warning or the card saying
// there is no group yet, one tile per future order and the estimated total. A new plan is shown in
// place, so a group keeps whether it is open and a focused head keeps the keyboard.
class PlanGroupsSection : public QWidget {
    Q_OBJECT

public:
    explicit PlanGroupsSection(QWidget* parent = nullptr);

    void display(const PurchasePlan& plan, bool readOnly, double usdRate);

private:
    void showTiles(const std::vector<PurchaseOrderGroup>& groups);

    QSet<QString> expandedGroups;
    QLabel* heading;
    QFrame* noGroups;
    QFrame* pendingWarning;
    QVBoxLayout* tileColumn;
    std::vector<PlanGroupTile*> tiles;
    QLabel* total;
};

} // namespace velto
