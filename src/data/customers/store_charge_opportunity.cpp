/*
 * Puts a sales opportunity on the open ticket and refreshes it when the opportunity changes. Both
 * entry points add lines through addOpportunityLines, which stamps the agreed price and a source
 * text beginning with opportunityPriceSource. That prefix is the only thing telling the
 * opportunity's lines from the cashier's own, so comparing and erasing both depend on it.
 */
#include "core/clock.h"
#include "core/record_ids.h"
#include "data/store/velto_store.h"

#include <map>
#include <ranges>

namespace velto {

namespace {

// Marks the ticket's lines an opportunity brought.
const QString opportunityPriceSource = QStringLiteral("Oportunidad · ");

using AgreedLines = std::map<QString, std::pair<double, double>>;

// By article, the quantity and the price last agreed, as the ticket adds them up.
AgreedLines agreedOn(const std::vector<QuoteLine>& lines) {
    AgreedLines agreed;
    // Split lines of one article add up and the last price wins: 2 at 10 followed by 3 at 9 gives
    // {5, 9}.
    for (const QuoteLine& line : lines)
        agreed[line.itemId] = {agreed[line.itemId].first + line.qty, line.unitPrice};
    return agreed;
}

AgreedLines agreedOn(const std::vector<CartLine>& cart) {
    AgreedLines agreed;
    for (const CartLine& line : cart) {
        if (line.priceSource.startsWith(opportunityPriceSource))
            agreed[line.item.id] = {agreed[line.item.id].first + line.qty, line.price};
    }
    return agreed;
}

} // namespace

void VeltoStore::chargeOpportunity(const SalesOpportunity& opportunity) {
    if (opportunity.lines.empty())
        throw StateError(QStringLiteral("Agrega productos antes de pasar la oportunidad a caja"));
    const Customer* customer = customerById(opportunity.customerId);
    if (!customer)
        throw StateError(QStringLiteral("El cliente ya no está disponible"));

    fillTicketWholly([&] {
        OpenTicket& ticket = current.ticket;
        // The reset comes first, because it would wipe any field or cart line set before it.
        ticket = OpenTicket{};
        ticket.ticketOpportunity = opportunity;
        ticket.linkedAt = now();
        ticket.ticketCustomer = *customer;
        ticket.ticketCurrency = opportunity.currency;
        ticket.ticketSourceCurrency = opportunity.currency;
        addOpportunityLines(opportunity);
        current.section = VeltoSection::caja;
    });
    emit changed();
}

void VeltoStore::takeOpportunityLines(const SalesOpportunity& opportunity) {
    OpenTicket& ticket = current.ticket;
    // A ticket without an opportunity, or with another one, is left untouched.
    if (idOf(ticket.ticketOpportunity) != std::optional(opportunity.id))
        return;
    // Lines as agreed stay where the cashier has them.
    if (agreedOn(ticket.cart) == agreedOn(opportunity.lines)) {
        // The stored copy is still replaced, since fields other than quantity and price may have
        // changed.
        ticket.ticketOpportunity = opportunity;
        return;
    }
    fillTicketWholly([&] {
        // Old lines must go before the new ones are added, or both sets would be charged. Lines
        // without the prefix stay.
        std::erase_if(ticket.cart, [](const CartLine& line) {
            return line.priceSource.startsWith(opportunityPriceSource);
        });
        ticket.ticketOpportunity = opportunity;
        addOpportunityLines(opportunity);
    });
    emit changed();
}

void VeltoStore::addOpportunityLines(const SalesOpportunity& opportunity) {
    std::vector<CartLine>& cart = current.ticket.cart;
    for (const QuoteLine& line : opportunity.lines) {
        // One missing or inactive article throws out of the loop, with earlier lines already in
        // the cart.
        const CatalogItem* item = itemById(line.itemId);
        if (!item || !item->active)
            throw StateError(line.name + QStringLiteral(" ya no está disponible"));
        addToCart(*item, line.qty);
        // The price agreed on the opportunity, not today's.
        const auto last = std::ranges::find(std::views::reverse(cart), line.itemId,
                                            [](const CartLine& cartLine) { return cartLine.item.id; });
        // Relies on addToCart having left a line for this article in the cart.
        last->price = line.unitPrice;
        last->priceCurrency = opportunity.currency;
        last->priceSource = opportunityPriceSource + opportunity.title;
    }
}

} // namespace velto
