/*
 * Picks the row builder for a report kind and hands it the store, plus the period for the kinds
 * whose rows are cut by dates. The stock, low stock, expiry, slow-moving and capacity builders get
 * no period, so the chosen dates cannot change their rows. reportFollowsClock names the kinds
 * whose rows can go stale while the store stays the same; ReportRowsCache adds the current minute
 * to its key for them.
 */
#include "features/reportes/report_kind_rows.h"

#include "features/reportes/kardex_report_rows.h"
#include "features/reportes/production_report_rows.h"
#include "features/reportes/sales_report_rows.h"
#include "features/reportes/stock_report_rows.h"

namespace velto {

ReportRows reportKindRows(VeltoStore& store, ReportKind kind, const ReportPeriod& period) {
    switch (kind) {
    case ReportKind::overview:
        return {};
    case ReportKind::sales:
        return salesReportRows(store, period);
    case ReportKind::purchases:
        return purchasesReportRows(store, period);
    case ReportKind::purchaseOrders:
        return purchaseOrdersReportRows(store, period);
    case ReportKind::kardex:
        return kardexReportRows(store, period);
    case ReportKind::stockByLocation:
        return stockByLocationReportRows(store);
    case ReportKind::lowStock:
        return lowStockReportRows(store);
    case ReportKind::expiry:
        return expiryReportRows(store);
    case ReportKind::slowMoving:
        return slowMovingReportRows(store);
    case ReportKind::production:
        return productionReportRows(store, period);
    case ReportKind::productionConsumption:
        return productionConsumptionReportRows(store, period);
    case ReportKind::productionCapacity:
        break;
    }
    // Production capacity leaves the switch by break and is built here, so each path returns
    // without a default label.
    return productionCapacityReportRows(store);
}

bool reportFollowsClock(ReportKind kind) {
    return kind == ReportKind::expiry || kind == ReportKind::slowMoving;
}

} // namespace velto
