/*
 * Computes the home tiles' figures afresh from the store on each call, keeping nothing between
 * calls. Sales and tickets share one window, from the store's start of today to 24 hours later.
 * The last figure counts appointments or tickets, depending on whether the store uses
 * appointments.
 */
#include "features/inicio/home_figures.h"

#include "data/sales/tickets_between.h"
#include "data/stock/low_stock_count.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

bool stillStands(const Appointment& appointment) {
    return appointment.status != AppointmentStatus::cancelled &&
           appointment.status != AppointmentStatus::noShow;
}

} // namespace

HomeFigures homeFiguresOf(const VeltoStore& store) {
    const StoreLists& lists = store.lists();
    const DateTime today = store.startOfToday();
    const DateTime end = today.addSeconds(24 * 60 * 60);
    const BusinessKind kind = store.settings().businessKind;

    HomeFigures figures;
    figures.salesToday = store.salesTotalBetween(today, end);
    figures.customers = static_cast<qsizetype>(lists.customers.size());
    figures.prospects = std::ranges::count_if(lists.customers, &Customer::isProspect);
    // What catalogItems() holds, counted without copying the articles.
    figures.catalogItems = std::ranges::count_if(
        lists.items, [kind](const CatalogItem& item) { return item.giro == kind && item.active; });
    figures.lowStockItems = lowStockCount(store);
    // Three appointments today with one cancelled give 2; without an agenda the sales list is
    // counted instead.
    if (store.usesAppointments()) {
        figures.dayCount = std::ranges::count_if(store.appointmentsOn(today.date()), stillStands);
    } else {
        figures.dayCount = static_cast<qsizetype>(ticketsBetween(lists.sales, today, end).size());
    }
    return figures;
}

} // namespace velto
