#pragma once

#include "data/purchasing/purchase_order_filter.h"
#include "features/compras/compras_openers.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QWidget>
#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QVBoxLayout;

namespace velto {

class PurchaseOrdersModel;
class ReplenishmentPanel;
class VeltoStore;

// Where purchasing starts and is followed: the purchase plans in progress, then the history of orders
// with a search and filters by supplier, status and creation day. It rebuilds whenever the store changes.
class PurchaseOrdersPage : public QWidget {
    Q_OBJECT

public:
    // `embedded`: a tab of the purchases hub, without a title of its own.
    PurchaseOrdersPage(VeltoStore& store, ComprasOpeners openers, bool embedded = false,
                       QWidget* parent = nullptr);

    bool isEmbedded() const { return embedded; }
    // What the history shows: the filters and the search as set now.
    PurchaseOrderFilter filter() const;
    const PurchaseOrdersModel& orders() const { return *model; }
    ReplenishmentPanel& alerts() const { return *panel; }
    void setDateRange(std::optional<std::pair<QDate, QDate>> range);
    QCoro::Task<> pickRange();
    void clearFilters();

    void refresh();

private:
    QWidget* buildHistoryHead(QWidget* parent);
    void refillSuppliers();
    void showPlans(bool admin);
    void openPlan(const QString& planId);
    QWidget* planCard(const class PurchasePlan& plan, bool admin, QWidget* parent);

    VeltoStore& store;
    bool embedded;
    std::optional<std::pair<QDate, QDate>> range;
    PurchaseOrdersModel* model;
    ReplenishmentPanel* panel;
    QWidget* emptyState;
    QWidget* plansPart;
    QVBoxLayout* planColumn;
    QWidget* historyPart;
    QLineEdit* search;
    QComboBox* supplierChoice;
    QComboBox* statusChoice;
    QPushButton* dateButton;
    QPushButton* clearButton;
    QLabel* noMatch;
    QListView* list;
    QPushButton* newOrder;
};

} // namespace velto
