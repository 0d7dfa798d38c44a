#pragma once

#include "features/reportes/report_kpis.h"
#include "features/reportes/report_period.h"

#include <vector>

namespace velto {

class VeltoStore;

// The overview's seven cards for the period: net sales, purchases, estimated margin, tickets, units sold
// (returned units subtracted, as net sales subtract returns), purchase orders created and low stock.
std::vector<ReportKpi> reportOverviewFigures(const VeltoStore& store, const ReportPeriod& period);

} // namespace velto
