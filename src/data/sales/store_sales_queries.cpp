/*
 * Reads sales from the list in memory by period or customer, and updates one ticket's print
 * status. The period queries get their tickets from ticketsBetween, oldest first, and walk them in
 * reverse, so salesBetween returns the newest first. Voided sales are left out of all three
 * queries.
 */
#include "core/rounding.h"
#include "data/sales/tickets_between.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <iterator>
#include <ranges>
#include <utility>

namespace velto {

std::vector<Sale> VeltoStore::salesBetween(const DateTime& from, const DateTime& to,
                                           std::optional<MoneyCurrency> currency) const {
    std::vector<Sale> found;
    // Without a currency, tickets in every currency pass the filter.
    std::ranges::copy_if(
        ticketsBetween(current.lists.sales, from, to) | std::views::reverse, std::back_inserter(found),
        [&](const Sale& sale) { return !sale.voided && (!currency || sale.currency == *currency); });
    return found;
}

double VeltoStore::salesTotalBetween(const DateTime& from, const DateTime& to) const {
    double total = 0;
    for (const Sale& sale : ticketsBetween(current.lists.sales, from, to) | std::views::reverse) {
        if (!sale.voided)
            total += sale.signedMxnTotal();
    }
    return roundMoney(total);
}

std::vector<Sale> VeltoStore::salesForCustomer(const QString& customerId) const {
    std::vector<Sale> found;
    std::ranges::copy_if(current.lists.sales, std::back_inserter(found),
                         [&](const Sale& sale) { return !sale.voided && sale.customerId == customerId; });
    return found;
}

void VeltoStore::updateSaleTicketPrintStatus(const QString& saleId, TicketPrintStatus status) {
    auto& sales = current.lists.sales;
    const auto sale = std::ranges::find(sales, saleId, &Sale::id);
    if (sale == sales.end())
        return;
    Sale updated = *sale;
    updated.ticketPrintStatus = status;
    // The changed copy is saved before the list is touched: if the save throws, memory keeps the
    // old status and changed() is not emitted.
    services().sales.save(updated);
    *sale = std::move(updated);
    emit changed();
}

} // namespace velto
