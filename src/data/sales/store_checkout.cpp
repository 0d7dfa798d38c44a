/*
 * Turns the open ticket into a stored sale. checkout runs the refusals, settles the payments
 * against the peso total, fills in the sale and hands it to writeSale, which writes the ticket
 * number, stock, sale and related records in one transaction. The open ticket is cleared only once
 * that has gone through. saleMovementsWritten links the steps inside: it is emptied before the
 * lines consume stock and drained by queueSaleMovements.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "core/record_ids.h"
#include "core/rounding.h"
#include "data/sales/payment_settlement.h"
#include "data/store/velto_store.h"

namespace velto {

Sale VeltoStore::checkout(PaymentMethod primaryMethod, const std::vector<SalePayment>& payments) {
    refuseChargingUser();
    assertCartCanSell();
    const OpenTicket& ticket = current.ticket;
    // The same rate serves the settlement, the amounts received and given back, and the unit
    // prices, so the figures of one sale agree.
    const double rate = rateFor(ticket.ticketFxBook);
    if (ticket.ticketCurrency == MoneyCurrency::usd && rate <= 0)
        throw StateError(QStringLiteral("Falta el tipo de cambio del dólar"));
    // Both totals start from the same peso net: 1,850 pesos at a rate of 18.50 give a total of 100
    // on a dollar ticket, while totalMxn stays 1,850.
    const double total = cartTotalIn(ticket.ticketCurrency);
    const double totalMxn = cartTotalIn(MoneyCurrency::mxn);
    const PaymentSettlement settled = settlePayments(payments, totalMxn, rate);
    services().sales.validateCheckout(ticket.cart, primaryMethod, total, total);
    // The appointment, quote or opportunity as it is now: another ticket, held or synced, may have
    // charged it meanwhile.
    OpenTicket charged = ticket;
    // The links are renewed on the copy, which writeSale then uses; the open ticket keeps its own.
    linkTicket(charged, idOf(ticket.ticketAppointment), idOf(ticket.ticketQuote),
               idOf(ticket.ticketOpportunity),
               QStringLiteral(" Vacía el ticket para no cobrarla dos veces."));

    // The place is written, when missing, before the sale's own change: never from inside it.
    ensureDefaultWarehouse();

    const bool dollarTicket = ticket.ticketCurrency == MoneyCurrency::usd;
    const std::optional<AppUser>& user = current.currentUser;
    const std::optional<CashSession> session = currentCashSession();
    Sale sale;
    sale.id = newUuid();
    sale.createdAt = now();
    sale.deviceId = current.settings.deviceId;
    sale.payments = settled.payments;
    sale.total = total;
    // With lastTicketNo at 41 this sale is 42. The setting in memory advances only after the
    // transaction, so a failed sale does not use up the number.
    sale.ticketNo = current.settings.lastTicketNo + 1;
    sale.discountMxn = cartDiscountMxn();
    // The settlement is in pesos, so a dollar ticket divides by the rate: 2,000 pesos at 20 are
    // recorded as 100. The check at the top guarantees a rate above 0 here.
    sale.received = roundMoney(dollarTicket ? settled.paidMxn / rate : settled.paidMxn);
    sale.change = dollarTicket ? roundMoney(settled.changeMxn) / rate : roundMoney(settled.changeMxn);
    sale.customerId = ticket.ticketCustomer ? std::optional(ticket.ticketCustomer->id) : std::nullopt;
    sale.appointmentId = idOf(charged.ticketAppointment);
    sale.cashSessionId = session ? std::optional(session->id) : std::nullopt;
    sale.userId = user ? std::optional(user->id) : std::nullopt;
    sale.userName = user ? std::optional(user->name) : std::nullopt;
    sale.currency = ticket.ticketCurrency;
    // Looks at the payments as handed in, not as settled: a dollar payment dropped because the
    // change used it up still counts.
    sale.exchangeRate = saleExchangeRate(payments, rate);
    sale.exchangeBook = ticket.ticketFxBook;
    sale.dofRate = current.rates.dofRate;
    sale.totalMxn = totalMxn;

    QStringList moved;
    try {
        // writeSale adds the lines to this same sale, so the one returned to the caller is
        // complete.
        db().transaction([&](quarnel::Transaction& txn) { moved = writeSale(txn, sale, charged, rate); });
    } catch (...) {
        // Lots and serials taken in memory go back to what is stored.
        reload();
        throw;
    }

    current.settings.lastTicketNo = sale.ticketNo;
    current.ticket = OpenTicket{};
    reload();
    // The other devices take the articles' stock as the sale left it; this also pushes the sale.
    enqueueInventorySnapshots(moved);
    return sale;
}

// The order matters: a line needs its stock taken before it can name lots and serials, toMap needs
// all the lines, and the movements can be queued only once the lines have written them. Returns
// the ids of the articles moved.
QStringList VeltoStore::writeSale(quarnel::Transaction& txn, Sale& sale, const OpenTicket& ticket,
                                  double rate) {
    // Drops what a sale that failed midway may have left behind.
    saleMovementsWritten.clear();
    putSetting(txn, QStringLiteral("last_ticket_no"), QString::number(sale.ticketNo));
    for (const CartLine& line : ticket.cart)
        sale.lines.push_back(saleLineOf(line, consumeStock(line, sale.id, txn), rate));
    const quarnel::Map map = sale.toMap();
    stores.sales.record(sale.id).put(txn, map);
    putOutboxInTxn(txn, sale.createdAt, sale.id, sale.id, map, QStringLiteral("sale.created"));
    QStringList moved = queueSaleMovements(txn, sale);
    writeSaleRelations(txn, sale, ticket);
    return moved;
}

// Name and invoicing data come from the article, prices from the ticket line, so a catalogue price
// changed meanwhile does not alter what was charged.
SaleLine VeltoStore::saleLineOf(const CartLine& line, SaleConsumption taken, double rate) const {
    // The article as the catalogue holds it now; the ticket's copy when it has gone.
    const CatalogItem* listed = itemById(line.item.id);
    const CatalogItem& item = listed ? *listed : line.item;
    SaleLine sold;
    sold.itemId = item.id;
    sold.name = item.name;
    sold.qty = line.qty;
    // The 1.0 replaces a rate of 0 or below; a dollar ticket never arrives with one, since
    // checkout refuses it.
    sold.unitPrice = line.unitIn(current.ticket.ticketCurrency, rate > 0 ? rate : 1.0);
    sold.listedUnitPrice = line.price;
    sold.listedCurrency = line.priceCurrency;
    sold.priceSource = line.priceSource;
    // lotId names just the first piece that has a lot, while lotAllocations keeps the whole split.
    // The search must come before the pieces are moved away below.
    const auto firstLot =
        std::ranges::find_if(taken.pieces, [](const LotAllocation& piece) { return !piece.lotId.isEmpty(); });
    sold.lotId = firstLot == taken.pieces.end() ? line.lotId : std::optional(firstLot->lotId);
    sold.cfdiProductServiceCode = item.cfdiProductServiceCode;
    sold.cfdiUnitCode = item.cfdiUnitCode;
    sold.cfdiUnitName = item.cfdiUnitName;
    sold.cfdiTaxObject = item.cfdiTaxObject;
    sold.cfdiIvaRate = item.cfdiIvaRate;
    sold.serialIds = std::move(taken.serialIds);
    sold.lotAllocations = std::move(taken.pieces);
    return sold;
}

// The movements the sale's lines wrote, in key order; the movement store is not searched.
QStringList VeltoStore::queueSaleMovements(quarnel::Transaction& txn, const Sale& sale) {
    // Taking the list also empties the member, so no movement is queued twice.
    std::vector<StockMovement> movements = std::exchange(saleMovementsWritten, {});
    std::erase_if(movements, [&](const StockMovement& movement) { return movement.saleId != sale.id; });
    std::ranges::sort(movements, {}, &StockMovement::id);
    QStringList moved;
    for (const StockMovement& movement : movements) {
        putOutboxInTxn(txn, sale.createdAt, movement.id, movement.id, movement.toMap(),
                       QStringLiteral("stock_movement.saved"));
        // Added once per movement, so an article with two movements appears twice.
        moved.append(movement.itemId);
    }
    return moved;
}

} // namespace velto
