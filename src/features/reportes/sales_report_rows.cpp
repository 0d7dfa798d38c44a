/*
 * Builds the row sets of the sales, purchases and purchase order reports from the store's records.
 * Sales and receipts give one row per line, so one without lines adds nothing, while an order is a
 * single row however many lines it has. Each builder sets up its lookups once, shares them between
 * its rows, and hands makeReportRow the cell texts together with the raw date, amount and quantity
 * behind them. For sales, salesReportRows picks the tickets, the writer's write() goes through
 * their lines and rowOf() makes each row.
 */
#include "features/reportes/sales_report_rows.h"

#include "core/format.h"
#include "data/sales/tickets_between.h"
#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"
#include "features/reportes/report_lookups.h"

#include <ranges>

namespace velto {

SalesReportRowWriter::SalesReportRowWriter(const VeltoStore& store)
    : lookups(store) {}

ReportRow SalesReportRowWriter::rowOf(const Sale& sale, const SaleLine& line, const QString& date,
                                      const QString& customer) {
    static const QString returnText = QStringLiteral("Devolución");
    static const QString currentText = QStringLiteral("Vigente");
    static const QString noCashier = QStringLiteral("Sin asignar");
    // A return gives back what it lists: its quantity and amount count against the period.
    const double sign = sale.isReturn ? -1.0 : 1.0;
    // Returning 2 pieces at 50 gives a quantity of -2 and an amount of -100, while the unit price
    // cell stays at 50.
    const double qty = sign * line.qty;
    const double amount = sign * line.unitPrice * line.qty;
    // The flag marks a dollar sale, so that its amount can be added apart from the pesos.
    return makeReportRow({date, sale.folio(), line.name, lookups.categoryOf(line.itemId), customer,
                          sale.userName.value_or(noCashier), currencyCode(sale.currency),
                          formatQtyTwoPlaces(qty), money().format(line.unitPrice), money().format(amount),
                          sale.isReturn ? returnText : currentText},
                         reportDateNumber(sale.createdAt), amount, qty,
                         {.amount = amount, .qty = qty, .flagged = sale.currency == MoneyCurrency::usd});
}

ReportRows salesReportRows(const VeltoStore& store, const ReportPeriod& period) {
    SalesReportRowWriter writer(store);
    ReportRows report{ReportKind::sales, {}};
    // Goes from the last ticket to the first. One writer serves the whole loop, so the tickets
    // share its lookups.
    for (const Sale& sale :
         ticketsBetween(store.lists().sales, period.from(), period.to()) | std::views::reverse) {
        if (!sale.voided)
            writer.write(sale, [&report](ReportRow row) { report.rows.push_back(std::move(row)); });
    }
    return report;
}

ReportRows purchasesReportRows(const VeltoStore& store, const ReportPeriod& period) {
    ReportLookups lookups(store);
    const DateTime from = period.from();
    const DateTime to = period.to();
    ReportRows report{ReportKind::purchases, {}};
    for (const Purchase& receipt : store.lists().purchases) {
        // The start belongs to the period and the end does not: a receipt created exactly at `to`
        // is left out, so two periods that meet there do not both count it.
        if (receipt.createdAt < from || !(receipt.createdAt < to))
            continue;
        const QString date = lookups.dateTimeText(receipt.createdAt);
        const double dateNumber = reportDateNumber(receipt.createdAt);
        // The first eight characters of the id serve as its reference: "a1b2c3d4e5" is shown as
        // "A1B2C3D4".
        const QString reference = receipt.id.left(8).toUpper();
        const QString warehouse = orDash(receipt.warehouseName);
        for (const PurchaseLine& line : receipt.lines) {
            const double amount = line.unitCost * line.qty;
            report.rows.push_back(makeReportRow(
                {date, reference, receipt.supplierName, line.name, lookups.categoryOf(line.itemId), warehouse,
                 formatQtyTwoPlaces(line.qty), money().format(line.unitCost), money().format(amount)},
                dateNumber, amount, line.qty, {.amount = amount}));
        }
    }
    return report;
}

ReportRows purchaseOrdersReportRows(const VeltoStore& store, const ReportPeriod& period) {
    ReportLookups lookups(store);
    PurchaseOrderFilter filter;
    filter.from = period.from();
    // The store's filter takes its end as a whole day.
    filter.to = DateTime::local(period.last.year(), period.last.month(), period.last.day());
    ReportRows report{ReportKind::purchaseOrders, {}};
    for (const PurchaseOrder& order : store.filterPurchaseOrders(filter)) {
        // What is still pending goes where the other reports put the quantity, and the order's
        // total where they put a line's amount.
        const double pending = order.pendingQtyTotal();
        const bool dollars = order.currency == MoneyCurrency::usd;
        report.rows.push_back(makeReportRow(
            {lookups.dateTimeText(order.createdAt), QStringLiteral("OC-") + order.id.left(6).toUpper(),
             order.supplierName, purchaseOrderStatusWord(order.status), currencyCode(order.currency),
             QString::number(order.lines.size()), formatQtyTwoPlaces(pending), money().format(order.total)},
            reportDateNumber(order.createdAt), order.total, pending,
            {.amount = order.total, .flagged = dollars}));
    }
    return report;
}

} // namespace velto
