#pragma once

#include "features/reportes/report_period.h"
#include "features/reportes/report_row.h"

namespace velto {

class VeltoStore;

// The rows of a kind over a period, in the order their source lists them; the overview has none.
// Reading the kardex asks the database for the period's stock movements.
ReportRows reportKindRows(VeltoStore& store, ReportKind kind, const ReportPeriod& period);

// Whether a kind's rows depend on the current moment (the expiry days, the slow-moving window).
bool reportFollowsClock(ReportKind kind);

} // namespace velto
