/*
 * Holds tests that a checkout passes before anything is written, and the choice of the rate the
 * sale records. They leave the ticket and the store unchanged: a refusal is a StateError carrying
 * the text for the cashier, a pass is silent. The cart's stock is judged as a whole, since several
 * lines may draw on one article.
 */
#include "data/store/velto_store.h"

#include <ranges>

namespace velto {

namespace {

// Services, bundles as such, and products without a stock mode or fulfilled as a service are never
// held against stock.
bool keepsOwnStock(const CatalogItem& item) {
    return item.kind == ItemKind::product && item.stockMode != StockMode::none &&
           item.sellFulfillment != SellFulfillmentMode::serviceNoStock;
}

} // namespace

void VeltoStore::refuseChargingUser() const {
    const std::optional<AppUser>& user = current.currentUser;
    if (!user)
        throw StateError(QStringLiteral("Inicia sesión para cobrar"));
    if (user->role == UserRole::kiosk)
        throw StateError(QStringLiteral("El usuario kiosco no puede registrar cobros"));
    // Having no shift open on this device is no obstacle; an open one stops the charge only when
    // currentCashSession returns none.
    if (const auto open = openCashSessionOnThisDevice(); open && !currentCashSession()) {
        throw StateError(QStringLiteral("Esta caja tiene un turno abierto por ") + open->userName +
                         QStringLiteral(". Cierra ese turno antes de cobrar con otro cajero."));
    }
}

void VeltoStore::assertCartCanSell() const {
    // The need per article, in the order first met; bundles count their parts one level down.
    std::vector<std::pair<QString, double>> need;
    const auto add = [&need](const QString& itemId, double qty) {
        const auto found = std::ranges::find(need, itemId, &std::pair<QString, double>::first);
        if (found != need.end())
            found->second += qty;
        else
            need.emplace_back(itemId, qty);
    };
    for (const CartLine& line : current.ticket.cart) {
        if (line.item.kind == ItemKind::bundle) {
            for (const BundlePart& part : line.item.bundleParts)
                add(part.itemId, part.qty * line.qty);
        } else if (keepsOwnStock(line.item)) {
            add(line.item.id, line.qty);
        }
    }
    // Two loose pieces and a bundle with 3 more need 5, so a till holding 4 refuses even though
    // each line alone would fit.
    for (const auto& [itemId, qty] : need) {
        const CatalogItem* item = itemById(itemId);
        // An article gone from the catalogue is passed over here. The 0.001 absorbs remainders
        // from adding decimal quantities.
        if (item && keepsOwnStock(*item) && posAvailableStock(*item) + 0.001 < qty)
            throw StateError(tillStockRefusal(QStringLiteral("Sin existencias de "), *item));
    }
}

double VeltoStore::saleExchangeRate(const std::vector<SalePayment>& payments, double rate) const {
    const OpenTicket& ticket = current.ticket;
    const auto inDollars = [](MoneyCurrency currency) { return currency == MoneyCurrency::usd; };
    // One trace of dollars is enough, be it the ticket, a line's price, a payment, or a quote in
    // another currency than the ticket's. A sale wholly in pesos records 1.0.
    const bool dollarsInvolved =
        (ticket.ticketQuote && ticket.ticketQuote->currency != ticket.ticketCurrency) ||
        inDollars(ticket.ticketCurrency) ||
        std::ranges::any_of(ticket.cart, inDollars, &CartLine::priceCurrency) ||
        std::ranges::any_of(payments, inDollars, &SalePayment::currency);
    return dollarsInvolved ? rate : 1.0;
}

} // namespace velto
