#pragma once

#include "features/reportes/report_period.h"
#include "features/reportes/report_row.h"

namespace velto {

class VeltoStore;

// One row per line of the period's tickets that are not voided, returns included, in the store's order.
// Cells keep each ticket's own currency and positive quantities; the KPIs count dollars in pesos at the
// ticket's rate and returns negative.
ReportRows salesReportRows(const VeltoStore& store, const ReportPeriod& period);

// One row per line of the goods receipts created in the period.
ReportRows purchasesReportRows(const VeltoStore& store, const ReportPeriod& period);

// One row per purchase order created in the period.
ReportRows purchaseOrdersReportRows(const VeltoStore& store, const ReportPeriod& period);

} // namespace velto
