#pragma once

#include "features/reportes/report_kpis.h"

#include <vector>

class QWidget;

namespace velto {

// One card per KPI, in order, 190 px wide: the label above its value in large heavy type; the cards
// flow in rows 10 px apart.
QWidget* reportKpiCards(const std::vector<ReportKpi>& kpis, QWidget* parent);

} // namespace velto
