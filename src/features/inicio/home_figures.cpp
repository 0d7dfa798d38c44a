#include "features/inicio/home_figures.h"

#include "data/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

// What lowStockItems() holds, counted in place: the store's list copies and sorts every article, far
// too slow to repeat at every notification of a large catalogue.
qsizetype lowStockCount(const VeltoStore& store) {
    const BusinessKind kind = store.settings().businessKind;
    return std::ranges::count_if(store.lists().items, [&store, kind](const CatalogItem& item) {
        const bool alerting = item.giro == kind && item.active && item.kind == ItemKind::product &&
                              item.stockMode != StockMode::none &&
                              item.sellFulfillment != SellFulfillmentMode::serviceNoStock &&
                              item.replenishment.alertsEnabled;
        if (!alerting)
            return false;
        const StockAlertLevel level =
            ReplenishmentEngine::alertLevel(store.replenishmentFor(item), store.availableStock(item));
        return level == StockAlertLevel::low || level == StockAlertLevel::critical ||
               level == StockAlertLevel::out;
    });
}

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
    if (store.usesAppointments()) {
        figures.dayCount = std::ranges::count_if(store.appointmentsOn(today.date()), stillStands);
    } else {
        figures.dayCount = std::ranges::count_if(
            lists.sales, [&](const Sale& sale) { return today <= sale.createdAt && sale.createdAt < end; });
    }
    return figures;
}

} // namespace velto
