/*
 * Computes the overview's cards straight from the store, since this kind has no rows to filter or
 * tally. Sales, purchases, tickets and orders are all read over the same span, from the period's
 * first midnight up to, but not including, the midnight after its last day.
 */
#include "features/reportes/report_overview.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"

#include <algorithm>

namespace velto {

std::vector<ReportKpi> reportOverviewFigures(const VeltoStore& store, const ReportPeriod& period) {
    const DateTime from = period.from();
    const DateTime to = period.to();
    const double netSales = store.salesTotalBetween(from, to);
    const double purchases = store.purchasesTotalBetween(from, to);
    const std::vector<Sale> tickets = store.salesBetween(from, to);
    double units = 0;
    for (const Sale& sale : tickets) {
        // Returned lines are taken off: 5 units sold and 2 returned give 3.
        for (const SaleLine& line : sale.lines)
            units += sale.isReturn ? -line.qty : line.qty;
    }
    const auto orders = std::ranges::count_if(store.lists().purchaseOrders, [&](const PurchaseOrder& order) {
        return !(order.createdAt < from) && order.createdAt < to;
    });
    // The margin is net sales minus purchases, so 1000 sold against 1200 bought shows -200. A
    // return among the tickets counts as a ticket. Low stock ignores the period and shows the
    // store's present state.
    return {{QStringLiteral("Ventas netas"), money().format(netSales)},
            {QStringLiteral("Compras"), money().format(purchases)},
            {QStringLiteral("Margen estimado"), money().format(netSales - purchases)},
            {QStringLiteral("Tickets"), QString::number(tickets.size())},
            {QStringLiteral("Unidades vendidas"), formatQtyTwoPlaces(units)},
            {QStringLiteral("Órdenes de compra"), QString::number(orders)},
            {QStringLiteral("Inventario bajo"), QString::number(store.lowStockItems().size())}};
}

} // namespace velto
