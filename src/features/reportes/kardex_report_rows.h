#pragma once

#include "features/reportes/report_period.h"
#include "features/reportes/report_row.h"

namespace velto {

class VeltoStore;

// One row per stock movement of the period, newest first; a period without movements shows its
// documents instead: the goods receipt lines, then the ticket lines. Each row also holds "qty", the
// quantity's magnitude, which no column shows.
ReportRows kardexReportRows(VeltoStore& store, const ReportPeriod& period);

} // namespace velto
