#pragma once

#include "features/reportes/report_row.h"

namespace velto {

class VeltoStore;

// These show the stock as it is now, whatever the period.

// One row per positive balance of a stocked product; without any, one per stocked active article with
// stock, under the default warehouse and location.
ReportRows stockByLocationReportRows(const VeltoStore& store);

// One row per article under its minimum, least stock first.
ReportRows lowStockReportRows(const VeltoStore& store);

// One row per lot with stock expiring within 60 days or already expired, earliest first. A lot is
// "Caducado" once its expiry is before now, the moment the store stops selling it.
ReportRows expiryReportRows(const VeltoStore& store);

// One row per stocked active article with stock and no sale (returns aside) in the last 30 days.
ReportRows slowMovingReportRows(const VeltoStore& store);

} // namespace velto
