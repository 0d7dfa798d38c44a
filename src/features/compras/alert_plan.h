#pragma once

#include "domain/models/purchasing/purchase_plan.h"
#include "domain/models/stock/stock_alert.h"
#include "domain/units/unit_labels.h"

#include <QString>
#include <optional>
#include <vector>

namespace velto {

class VeltoStore;
struct ReplenishmentSuggestion;

// The alert card's subtitle: level, stock and minimum, what is on its way, the reason and the pack
// suggestion.
QString alertSubtitle(const StockAlertView& alert);
// "Suficiente", "Bajo", "Crítico", "Agotado" or "Exceso".
QString alertLevelLabel(StockAlertLevel level);

// How much "Preparar compra" asks for: the suggestion's packs (or pack-rounded quantity), else the alert's
// own, at least 1.
double alertPlanQuantity(const StockAlertView& alert,
                         const std::optional<ReplenishmentSuggestion>& suggestion);
// Why "Preparar compra" asks for another quantity than the alert: the plan's suggestion also counts the
// expected sales and the lots about to expire. None when both ask for the same.
std::optional<QString> alertPlanNote(const StockAlertView& alert,
                                     const std::optional<ReplenishmentSuggestion>& suggestion,
                                     const UnitLabels& labels);

// The one-line plan of "Preparar compra": id "plan_alert_<article>" (with a short suffix when a
// confirmed or cancelled plan already has that id), source "stock_alert", a key of its own. The draft
// of the alert still being prepared keeps its id, so that opening the plan reopens that draft. None
// when the article is gone.
std::optional<PurchasePlan> alertPlan(const VeltoStore& store, const StockAlertView& alert,
                                      const std::vector<ReplenishmentSuggestion>& suggestions);

} // namespace velto
