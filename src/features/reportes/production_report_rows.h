#pragma once

#include "features/reportes/report_period.h"
#include "features/reportes/report_row.h"

namespace velto {

class VeltoStore;

// While the business does not prepare products these have no rows.

// One row per applied batch made in the period, newest first.
ReportRows productionReportRows(const VeltoStore& store, const ReportPeriod& period);

// One row per ingredient consumed by those batches, batch by batch.
ReportRows productionConsumptionReportRows(const VeltoStore& store, const ReportPeriod& period);

// One row per finished article with a recipe, largest capacity first.
ReportRows productionCapacityReportRows(const VeltoStore& store);

} // namespace velto
