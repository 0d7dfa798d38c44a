#pragma once

#include "domain/models/sales/sale.h"
#include "features/reportes/report_lookups.h"
#include "features/reportes/report_period.h"
#include "features/reportes/report_row.h"

namespace velto {

class VeltoStore;

// One row per line of the period's tickets that are not voided, returns included, in the store's order.
// Cells keep each ticket's own currency; a return's quantity and amount are negative, so the KPIs, which
// add pesos and dollars apart, are the sums of the rows.
ReportRows salesReportRows(const VeltoStore& store, const ReportPeriod& period);

// Turns one ticket after another into its rows, with the lookups they share: the whole report and a
// build in steps write the same rows. Valid while the store does not change.
class SalesReportRowWriter {
public:
    explicit SalesReportRowWriter(const VeltoStore& store);

    // The ticket's rows, one per line, passed to `add` in line order.
    template <typename Add> void write(const Sale& sale, Add add);

private:
    ReportRow rowOf(const Sale& sale, const SaleLine& line, const QString& date, const QString& customer);

    ReportLookups lookups;
};

template <typename Add> void SalesReportRowWriter::write(const Sale& sale, Add add) {
    const QString date = lookups.dateTimeText(sale.createdAt);
    const QString customer = lookups.customerNameOf(sale.customerId);
    for (const SaleLine& line : sale.lines)
        add(rowOf(sale, line, date, customer));
}

// One row per line of the goods receipts created in the period.
ReportRows purchasesReportRows(const VeltoStore& store, const ReportPeriod& period);

// One row per purchase order created in the period.
ReportRows purchaseOrdersReportRows(const VeltoStore& store, const ReportPeriod& period);

} // namespace velto
