/*
 * Changes the open ticket: its lines and their quantities, customer, currency, rate book and
 * manual discount. Stock is checked before a line grows, and prices come from resolvePrice with
 * the ticket's customer. Changes to lines, customer, currency or rate end by capping the manual
 * discount again and then emitting changed, so listeners see a discount that fits the new gross.
 * emptyTicketFor and fillTicketWholly serve callers that build a whole ticket.
 */
#include "core/clock.h"
#include "core/rounding.h"
#include "data/stock/stock_tolerances.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// The serial's printed number when it is at the till, else its id.
QString serialTextAmong(const std::vector<StockSerial>& serials, const QString& id) {
    const auto found = std::ranges::find(serials, id, &StockSerial::id);
    return found == serials.end() ? id : found->serial;
}

} // namespace

void VeltoStore::addToCart(const CatalogItem& item, double qty, const std::optional<QString>& lotId,
                           const std::optional<QStringList>& serialIds) {
    // Judges the article as a whole, with what the cart already holds; the serial and lot branches
    // then narrow it to particular pieces.
    assertStock(item, qty);
    std::vector<CartLine>& cart = current.ticket.cart;
    if (item.stockMode == StockMode::serial) {
        const auto wanted = static_cast<qsizetype>(std::round(qty));
        QStringList ids;
        // Serials already on another line would fail the sale at checkout.
        const QStringList taken = serialsOnTicket(cart);
        // Serials given by the caller are taken as they come once none is on another line;
        // otherwise the first free ones are picked, in the order serialsOf lists them.
        if (serialIds) {
            ids = *serialIds;
            for (const QString& id : ids) {
                if (taken.contains(id))
                    throw StateError(QStringLiteral("La serie %1 ya está en el ticket")
                                         .arg(serialTextAmong(serialsOf(item.id), id)));
            }
        } else {
            for (const StockSerial& serial : serialsOf(item.id)) {
                if (ids.size() < wanted && !taken.contains(serial.id))
                    ids.append(serial.id);
            }
        }
        // Covers both ways of choosing: three serials cannot serve a qty of 4.
        if (ids.size() < wanted)
            throw StateError(QStringLiteral("Faltan series de ") + item.name);
        cart.push_back(pricedCartLine(item, qty, std::nullopt, ids));
    } else if (item.stockMode == StockMode::lot) {
        // With no sellable lot begin() equals end(), so the test below refuses that case too.
        // Without a lotId the first candidate is used; the qty is never split over several lots
        // here.
        const std::vector<StockLot> candidates = sellableLotsOf(item);
        const auto lot = lotId ? std::ranges::find(candidates, *lotId, &StockLot::id) : candidates.begin();
        if (lot == candidates.end() || qty > lot->qty + stockTolerance)
            throw StateError(QStringLiteral("Sin lote para ") + item.name);
        const auto line = std::ranges::find_if(
            cart, [&](const CartLine& l) { return l.item.id == item.id && l.lotId == lot->id; });
        if (line != cart.end())
            line->qty += qty;
        else
            cart.push_back(pricedCartLine(item, qty, lot->id, {}));
    } else {
        // Merges only with a line that has neither lot nor serials. A merged line keeps the price
        // it already had.
        const auto line = std::ranges::find_if(cart, [&](const CartLine& l) {
            return l.item.id == item.id && !l.lotId && l.serialIds.isEmpty();
        });
        if (line != cart.end())
            line->qty += qty;
        else
            cart.push_back(pricedCartLine(item, qty, std::nullopt, {}));
    }
    capManualDiscount();
    emit changed();
}

// An index outside the cart does nothing, and zero or less removes the line. A line with serials
// keeps its qty, which goes with the serials it lists.
void VeltoStore::setCartLineQty(qsizetype index, double qty) {
    std::vector<CartLine>& cart = current.ticket.cart;
    if (index < 0 || index >= std::ssize(cart))
        return;
    const auto line = cart.begin() + index;
    if (qty <= 0) {
        cart.erase(line);
    } else if (line->serialIds.isEmpty()) {
        // Only the increase is checked, because assertStock already subtracts what the cart holds:
        // going from 3 to 5 asks for 2 more.
        if (const double increase = qty - line->qty; increase > 0)
            assertStock(line->item, increase);
        line->qty = qty;
    }
    capManualDiscount();
    emit changed();
}

// The points to redeem were chosen for the former customer, so they return to 0 before the lines
// are priced for the new one.
void VeltoStore::selectTicketCustomer(const std::optional<Customer>& customer) {
    current.ticket.ticketCustomer = customer;
    current.ticket.loyaltyRedeem = 0;
    repriceCart();
    capManualDiscount();
    emit changed();
}

void VeltoStore::setTicketCurrency(MoneyCurrency currency) {
    current.ticket.ticketCurrency = currency;
    repriceCart();
    capManualDiscount();
    emit changed();
}

void VeltoStore::setTicketFxBook(FxBook book) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede elegir el tipo de cambio"));
    current.ticket.ticketFxBook = book;
    // Another rate changes the gross of dollar lines.
    capManualDiscount();
    emit changed();
}

void VeltoStore::setCartManualDiscountMxn(double amount) {
    current.ticket.cartManualDiscountMxn = roundMoney(std::clamp(amount, 0.0, manualDiscountLimit()));
    emit changed();
}

void VeltoStore::clearCart() {
    current.ticket = OpenTicket{};
    emit changed();
}

// Emits nothing, and keeps the ticket's currency and rate book. When customerById finds nobody the
// ticket is left without a customer.
void VeltoStore::emptyTicketFor(const std::optional<QString>& customerId) {
    OpenTicket& ticket = current.ticket;
    ticket.ticketAppointment.reset();
    ticket.ticketQuote.reset();
    ticket.ticketOpportunity.reset();
    ticket.linkedAt = now();
    const Customer* customer = customerById(customerId);
    ticket.ticketCustomer = customer ? std::optional(*customer) : std::nullopt;
    ticket.cart.clear();
    ticket.cartManualDiscountMxn = 0.0;
}

// All or nothing: ticket and section are copied first, and any exception out of fill puts both
// back before it travels on.
void VeltoStore::fillTicketWholly(const std::function<void()>& fill) {
    const OpenTicket before = current.ticket;
    const VeltoSection sectionBefore = current.section;
    try {
        fill();
    } catch (...) {
        current.ticket = before;
        current.section = sectionBefore;
        // The lines added before the refusal were announced; so is their removal.
        emit changed();
        throw;
    }
}

ResolvedPrice VeltoStore::ticketPrice(const CatalogItem& item) const {
    const auto& customer = current.ticket.ticketCustomer;
    return resolvePrice(item, customer ? &*customer : nullptr);
}

CartLine VeltoStore::pricedCartLine(const CatalogItem& item, double qty, const std::optional<QString>& lotId,
                                    const QStringList& serialIds) const {
    const ResolvedPrice resolved = ticketPrice(item);
    return CartLine(item, qty, lotId, serialIds, resolved.price, resolved.currency, resolved.source);
}

void VeltoStore::assertStock(const CatalogItem& item, double qty) const {
    QSet<QString> bundlePath;
    assertStock(item, qty, bundlePath);
}

// bundlePath holds the bundles being opened above this article. Quantities multiply on the way
// down: 2 bundles with 3 of a part ask for 6 of it.
void VeltoStore::assertStock(const CatalogItem& item, double qty, QSet<QString>& bundlePath) const {
    if (item.kind == ItemKind::bundle) {
        // A bundle that contains itself can never be put together.
        if (bundlePath.contains(item.id))
            throw StateError(QStringLiteral("Sin existencias de ") + item.name);
        bundlePath.insert(item.id);
        for (const BundlePart& part : item.bundleParts) {
            const CatalogItem* partItem = itemById(part.itemId);
            if (!partItem)
                throw StateError(QStringLiteral("El paquete %1 tiene un artículo faltante").arg(item.name));
            assertStock(*partItem, part.qty * qty, bundlePath);
        }
        // Taken off again so that the same bundle may occur twice side by side; only nesting
        // inside itself is refused.
        bundlePath.remove(item.id);
        return;
    }
    if (item.kind == ItemKind::service || item.stockMode == StockMode::none)
        return;
    // With 5 at the till and 3 in the cart, 2 more pass; the tolerance keeps tiny remainders of
    // decimal quantities from refusing the last piece.
    if (qty > posAvailableStock(item) - cartQtyOf(item.id) + stockTolerance)
        throw StateError(tillStockRefusal(QStringLiteral("Sin existencias de "), item));
}

// Adds the article's own lines and its share in bundle lines: one loose piece and 2 bundles with 3
// each make 7.
double VeltoStore::cartQtyOf(const QString& itemId) const {
    double qty = 0;
    for (const CartLine& line : current.ticket.cart) {
        if (line.item.id == itemId)
            qty += line.qty;
        if (line.item.kind != ItemKind::bundle)
            continue;
        for (const BundlePart& part : line.item.bundleParts) {
            if (part.itemId == itemId)
                qty += part.qty * line.qty;
        }
    }
    return qty;
}

// Overwrites price, currency and source on every line, so agreed prices have to be put back after
// this runs.
void VeltoStore::repriceCart() {
    for (CartLine& line : current.ticket.cart) {
        const ResolvedPrice resolved = ticketPrice(line.item);
        line.price = resolved.price;
        line.priceCurrency = resolved.currency;
        line.priceSource = resolved.source;
    }
}

// Only ever lowers the discount: 100 against a limit of 80 becomes 80, and a limit that rises
// later does not bring the 100 back.
void VeltoStore::capManualDiscount() {
    current.ticket.cartManualDiscountMxn =
        std::min(current.ticket.cartManualDiscountMxn, manualDiscountLimit());
}

// Kept at 0 or above, which also gives std::clamp in setCartManualDiscountMxn a valid range when
// promotions exceed the gross.
double VeltoStore::manualDiscountLimit() const {
    return std::max(0.0, roundMoney(cartGrossMxn() - promoDiscountMxn()));
}

} // namespace velto
