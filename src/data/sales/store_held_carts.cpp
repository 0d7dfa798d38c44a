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

// "La serie SP-002 de Secadora pro ya se vendió"; a serial no longer stored goes by its id.
QString goneSerialNote(const std::vector<StockSerial>& serials, const QString& serialId,
                       const QString& itemName) {
    const auto found = std::ranges::find(serials, serialId, &StockSerial::id);
    const bool sold = found != serials.end() && found->sold;
    return QStringLiteral("La serie %1 de %2 %3")
        .arg(found != serials.end() ? found->serial : serialId, itemName,
             sold ? QStringLiteral("ya se vendió") : QStringLiteral("ya no está disponible"));
}

// What a resumed held cart came back without, in one message; none when nothing.
std::optional<QString> leftOutMessage(const QStringList& leftOut) {
    if (leftOut.isEmpty())
        return std::nullopt;
    return leftOut.join(QStringLiteral("; ")) + (leftOut.size() == 1
                                                     ? QStringLiteral(": quedó fuera del ticket.")
                                                     : QStringLiteral(": quedaron fuera del ticket."));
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

std::optional<QString> VeltoStore::resumeHeldCart(const QString& heldCartId) {
    const auto& heldCarts = current.lists.heldCarts;
    const auto found = std::ranges::find(heldCarts, heldCartId, &HeldCart::id);
    if (found == heldCarts.end())
        throw StateError(QStringLiteral("Cuenta no encontrada"));
    const HeldCart held = *found;
    QStringList leftOut;
    OpenTicket resumed = ticketFromHeldCart(held, leftOut);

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
    return leftOutMessage(leftOut);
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

OpenTicket VeltoStore::ticketFromHeldCart(const HeldCart& held, QStringList& leftOut) {
    // The ticket operations build on the open ticket, so the held cart is put together there with
    // nobody told, and the open ticket is put back whatever happens.
    const QSignalBlocker quiet(this);
    OpenTicket open = std::exchange(current.ticket, OpenTicket{});
    try {
        OpenTicket& ticket = current.ticket;
        ticket.linkedAt = held.linkedAt;
        linkTicket(ticket, held.appointmentId, held.quoteId, held.opportunityId,
                   QStringLiteral(" Descarta esta cuenta para no cobrarla dos veces."));
        std::vector<HeldCartLine> back;
        for (const HeldCartLine& line : held.lines) {
            const std::optional<CatalogItem> item = heldLineItem(held, line);
            if (!item) {
                leftOut.append(goneArticleNote(line));
                continue;
            }
            const std::optional<HeldCartLine> kept = heldLineStillHere(line, *item, leftOut);
            if (!kept)
                continue;
            addToCart(*item, kept->qty, kept->lotId,
                      kept->serialIds.isEmpty() ? std::nullopt : std::optional<QStringList>(kept->serialIds));
            back.push_back(*kept);
        }
        // A ticket with none of its lines would still charge its appointment, quote or opportunity.
        if (back.empty() && !leftOut.isEmpty())
            throw StateError(leftOut.join(QStringLiteral("; ")) +
                             QStringLiteral(": a esta cuenta no le queda nada que cobrar. Descártala."));
        const Customer* customer = customerById(held.customerId);
        selectTicketCustomer(customer ? std::optional<Customer>(*customer) : std::nullopt);
        // After the customer's prices: what was agreed stays.
        for (const HeldCartLine& line : back) {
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
    return std::nullopt;
}

QString VeltoStore::goneArticleNote(const HeldCartLine& line) const {
    if (line.agreed)
        return line.agreed->name + QStringLiteral(" ya no está disponible");
    if (const CatalogItem* article = itemById(line.itemId))
        return article->name + QStringLiteral(" ya no está disponible");
    return QStringLiteral("Un artículo borrado del catálogo");
}

std::optional<HeldCartLine> VeltoStore::heldLineStillHere(const HeldCartLine& line, const CatalogItem& item,
                                                          QStringList& leftOut) const {
    if (line.serialIds.isEmpty())
        return line;
    const QStringList here = idsOf(serialsOf(item.id));
    HeldCartLine kept = line;
    kept.serialIds.clear();
    for (const QString& serialId : line.serialIds) {
        if (here.contains(serialId))
            kept.serialIds.append(serialId);
        else
            leftOut.append(goneSerialNote(current.lists.stockSerials, serialId, item.name));
    }
    if (kept.serialIds.isEmpty())
        return std::nullopt;
    kept.qty = double(kept.serialIds.size());
    return kept;
}

} // namespace velto
