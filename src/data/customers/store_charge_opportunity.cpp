#include "core/clock.h"
#include "data/store/velto_store.h"

#include <ranges>

namespace velto {

void VeltoStore::chargeOpportunity(const SalesOpportunity& opportunity) {
    if (opportunity.lines.empty())
        throw StateError(QStringLiteral("Agrega productos antes de pasar la oportunidad a caja"));
    const Customer* customer = customerById(opportunity.customerId);
    if (!customer)
        throw StateError(QStringLiteral("El cliente ya no está disponible"));

    fillTicketWholly([&] {
        OpenTicket& ticket = current.ticket;
        ticket = OpenTicket{};
        ticket.ticketOpportunity = opportunity;
        ticket.linkedAt = now();
        ticket.ticketCustomer = *customer;
        ticket.ticketCurrency = opportunity.currency;
        ticket.ticketSourceCurrency = opportunity.currency;
        for (const QuoteLine& line : opportunity.lines) {
            const CatalogItem* item = itemById(line.itemId);
            if (!item || !item->active)
                throw StateError(line.name + QStringLiteral(" ya no está disponible"));
            addToCart(*item, line.qty);
            // The price agreed on the opportunity, not today's.
            const auto last = std::ranges::find(std::views::reverse(ticket.cart), line.itemId,
                                                [](const CartLine& cartLine) { return cartLine.item.id; });
            last->price = line.unitPrice;
            last->priceCurrency = opportunity.currency;
            last->priceSource = QStringLiteral("Oportunidad · ") + opportunity.title;
        }
        current.section = VeltoSection::caja;
    });
    emit changed();
}

} // namespace velto
