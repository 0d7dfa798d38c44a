#include "core/clock.h"
#include "core/ids.h"
#include "core/record_ids.h"
#include "data/sales/quote_line_item.h"
#include "data/store/velto_store.h"

#include <QSignalBlocker>
#include <algorithm>
#include <utility>

namespace velto {

namespace {

// The agreed price back on the ticket line the held line became.
void agree(std::vector<CartLine>& cart, const HeldCartLine& held) {
    const auto line = std::ranges::find_if(cart, [&](const CartLine& each) {
        return each.item.id == held.itemId && each.lotId == held.lotId && each.serialIds == held.serialIds;
    });
    if (line == cart.end())
        return;
    line->price = held.agreed->price;
    line->priceCurrency = held.agreed->currency;
    line->priceSource = held.agreed->source;
}

} // namespace

// Held carts stay on this device: they queue no event for the others.

HeldCart VeltoStore::suspendCart(bool kioskOrder, const std::optional<QString>& label) {
    if (current.ticket.cart.empty())
        throw StateError(QStringLiteral("No hay nada que suspender"));
    std::optional<qint64> folio;
    if (kioskOrder) {
        // The number is spent even when parking fails later on.
        folio = ++current.settings.lastKioskOrderNo;
        putSetting(QStringLiteral("last_kiosk_order_no"), QString::number(*folio));
    }
    QString chosen;
    if (label)
        chosen = *label;
    else if (folio)
        chosen = QStringLiteral("Pedido K-%1").arg(*folio);
    else if (const auto& customer = current.ticket.ticketCustomer)
        chosen = customer->name;
    else
        chosen = QStringLiteral("Cuenta %1").arg(current.lists.heldCarts.size() + 1);

    const HeldCart held = heldCartOf(current.ticket, chosen, folio);
    stores.heldCarts.record(held.id).put(db(), held.toMap());
    clearCart();
    reload();
    return held;
}

void VeltoStore::resumeHeldCart(const QString& heldCartId) {
    const auto& heldCarts = current.lists.heldCarts;
    const auto found = std::ranges::find(heldCarts, heldCartId, &HeldCart::id);
    if (found == heldCarts.end())
        throw StateError(QStringLiteral("Cuenta no encontrada"));
    const HeldCart held = *found;
    OpenTicket resumed = ticketFromHeldCart(held);

    std::optional<HeldCart> parked;
    if (!current.ticket.cart.empty()) {
        const auto& customer = current.ticket.ticketCustomer;
        parked = heldCartOf(current.ticket, customer ? customer->name : QStringLiteral("Cuenta actual"),
                            std::nullopt);
    }
    db().transaction([&](quarnel::Transaction& txn) {
        if (parked)
            stores.heldCarts.record(parked->id).put(txn, parked->toMap());
        stores.heldCarts.record(held.id).deleteRecord(txn);
    });
    current.ticket = std::move(resumed);
    reload();
    current.section = VeltoSection::caja;
    emit changed();
}

void VeltoStore::discardHeldCart(const QString& heldCartId) {
    stores.heldCarts.record(heldCartId).deleteRecord(db());
    reload();
}

HeldCart VeltoStore::heldCartOf(const OpenTicket& ticket, const QString& label,
                                std::optional<qint64> kioskFolio) const {
    HeldCart held;
    held.id = newUuid();
    held.heldAt = now();
    held.label = label.trimmed();
    if (ticket.ticketCustomer)
        held.customerId = ticket.ticketCustomer->id;
    // A quote's or an opportunity's ticket comes back at the prices agreed, not at today's.
    const bool agreedPrices = ticket.ticketQuote || ticket.ticketOpportunity;
    for (const CartLine& line : ticket.cart) {
        HeldCartLine heldLine{line.item.id, line.qty, line.lotId, line.serialIds, std::nullopt};
        if (agreedPrices)
            heldLine.agreed = AgreedPrice{line.item.name, line.price, line.priceCurrency, line.priceSource};
        held.lines.push_back(std::move(heldLine));
    }
    held.manualDiscountMxn = ticket.cartManualDiscountMxn;
    held.loyaltyRedeem = ticket.loyaltyRedeem;
    held.currency = ticket.ticketCurrency;
    held.fxBook = ticket.ticketFxBook;
    held.kioskOrder = kioskFolio.has_value();
    held.folio = kioskFolio;
    held.appointmentId = idOf(ticket.ticketAppointment);
    held.quoteId = idOf(ticket.ticketQuote);
    held.opportunityId = idOf(ticket.ticketOpportunity);
    held.linkedAt = ticket.linkedAt;
    return held;
}

OpenTicket VeltoStore::ticketFromHeldCart(const HeldCart& held) {
    // The ticket operations build on the open ticket, so the held cart is put together there with
    // nobody told, and the open ticket is put back whatever happens.
    const QSignalBlocker quiet(this);
    OpenTicket open = std::exchange(current.ticket, OpenTicket{});
    try {
        OpenTicket& ticket = current.ticket;
        ticket.linkedAt = held.linkedAt;
        linkTicket(ticket, held.appointmentId, held.quoteId, held.opportunityId,
                   QStringLiteral(" Descarta esta cuenta para no cobrarla dos veces."));
        for (const HeldCartLine& line : held.lines) {
            const std::optional<CatalogItem> item = heldLineItem(held, line);
            if (!item)
                continue;
            addToCart(*item, line.qty, line.lotId,
                      line.serialIds.isEmpty() ? std::nullopt : std::optional<QStringList>(line.serialIds));
        }
        const Customer* customer = customerById(held.customerId);
        selectTicketCustomer(customer ? std::optional<Customer>(*customer) : std::nullopt);
        // After the customer's prices: what was agreed stays.
        for (const HeldCartLine& line : held.lines) {
            if (line.agreed)
                agree(ticket.cart, line);
        }
        ticket.loyaltyRedeem = held.loyaltyRedeem;
        ticket.ticketCurrency = held.currency;
        ticket.ticketFxBook = held.fxBook;
        ticket.cartManualDiscountMxn = held.manualDiscountMxn;
        // Today's prices may be lower than the discount kept; the net must not go below zero.
        capManualDiscount();
    } catch (...) {
        current.ticket = std::move(open);
        throw;
    }
    return std::exchange(current.ticket, std::move(open));
}

std::optional<CatalogItem> VeltoStore::heldLineItem(const HeldCart& held, const HeldCartLine& line) const {
    const CatalogItem* article = itemById(line.itemId);
    if (line.agreed && held.quoteId) {
        // A quote's line goes back as the quote put it on the ticket, with or without its article.
        QuoteLine quoted;
        quoted.itemId = line.itemId;
        quoted.name = line.agreed->name;
        return quoteLineItem(quoted, article, line.agreed->price, line.agreed->currency,
                             current.settings.businessKind);
    }
    if (article && article->active)
        return *article;
    // An agreed line is not dropped without a word; other articles removed or retired since are.
    if (line.agreed)
        throw StateError(line.agreed->name + QStringLiteral(" ya no está disponible"));
    return std::nullopt;
}

} // namespace velto
