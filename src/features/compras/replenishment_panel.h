#pragma once

#include "domain/enums/stock_enums.h"
#include "domain/inventory/replenishment_engine.h"
#include "domain/models/stock/stock_alert.h"
#include "features/compras/compras_openers.h"

#include <QFrame>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace velto {

class VeltoStore;

// "Reabasto": the first alerting products with the numbers behind each alert, filter chips by level,
// the suggested articles still lacking a supplier or a cost, and for an administrator "Preparar compra"
// on each alert. Tapping an alert opens its article.
class ReplenishmentPanel : public QFrame {
    Q_OBJECT

public:
    static constexpr int shownAlerts = 8;
    static constexpr int shownHints = 3;

    ReplenishmentPanel(VeltoStore& store, ComprasOpeners openers, QWidget* parent = nullptr);

    std::optional<StockAlertLevel> levelFilter() const { return level; }
    void setLevelFilter(std::optional<StockAlertLevel> chosen);
    void refresh();

private:
    QWidget* alertCard(const StockAlertView& alert, const std::vector<ReplenishmentSuggestion>& suggestions,
                       bool admin);

    VeltoStore& store;
    ComprasOpeners openers;
    std::optional<StockAlertLevel> level;
    QWidget* chips;
    QWidget* body;
    QVBoxLayout* bodyColumn;
};

} // namespace velto
