#include "core/clock.h"
#include "core/rounding.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <ranges>

namespace velto {

namespace {

// A refund is paid back in the currency of the returned ticket, the currency its amount is in.
MoneyCurrency currencyOf(const Sale& ticket, const SalePayment& payment) {
    return ticket.isReturn ? ticket.currency : payment.currency;
}

double signOf(const Sale& ticket) {
    return ticket.isReturn ? -1.0 : 1.0;
}

bool ofShift(const std::optional<QString>& cashSessionId, const std::optional<CashSession>& shift) {
    return !shift || cashSessionId == shift->id;
}

// What the tickets took in by method, in one currency: each payment in the currency it was paid in,
// returns subtracted.
PaymentAmounts paymentsForSales(const std::vector<const Sale*>& tickets, MoneyCurrency currency) {
    PaymentAmounts amounts = PaymentAmounts::zeros();
    for (const Sale* ticket : tickets) {
        for (const SalePayment& payment : ticket->payments) {
            if (currencyOf(*ticket, payment) == currency)
                amounts.set(payment.method,
                            roundMoney(amounts.value(payment.method) + payment.amount * signOf(*ticket)));
        }
    }
    return amounts;
}

double movesTotal(const std::vector<const CashMove*>& moves, CashMoveKind kind) {
    double total = 0;
    for (const CashMove* move : moves) {
        if (move->kind == kind)
            total += move->amount;
    }
    return roundMoney(total);
}

// The records of the period and shift, as salesBetween and cashMovesBetween choose them, pointed at
// where the lists hold them: a shift can count a hundred thousand tickets.
template <typename Records, typename Record = std::ranges::range_value_t<Records>>
std::vector<const Record*> recordsOfPeriod(const Records& records, const DateTime& from, const DateTime& to,
                                           const std::optional<CashSession>& shift, auto counts) {
    std::vector<const Record*> found;
    for (const Record& record : records) {
        if (from <= record.createdAt && record.createdAt < to && ofShift(record.cashSessionId, shift) &&
            counts(record))
            found.push_back(&record);
    }
    return found;
}

} // namespace

CashCut VeltoStore::draftCut(CashCutType type, const CashCount& count) const {
    const std::optional<CashSession> shift = shiftCoveredBy(type);
    const DateTime from = cutStart(type, shift);
    const DateTime to = now();
    CashCut cut;
    cut.id = QStringLiteral("draft");
    cut.type = type;
    cut.createdAt = to;
    cut.from = from;
    cut.to = to;
    // The period's tickets and moves are read once for both currencies: a live cut is drafted on every
    // keystroke of the cut screen.
    const std::vector<const Sale*> tickets =
        recordsOfPeriod(current.lists.sales, from, to, shift, [](const Sale& sale) { return !sale.voided; });
    const std::vector<const CashMove*> moves =
        recordsOfPeriod(current.lists.cashMoves, from, to, shift, [](const CashMove&) { return true; });
    // Goods are paid for from the peso drawer only when no shift is being counted.
    cut.purchasesTotal = shift ? 0.0 : purchasesTotalBetween(from, to);
    const DraftPeriod period{
        .shift = shift, .tickets = tickets, .moves = moves, .purchases = cut.purchasesTotal};
    cut.mxn = draftSide(type, MoneyCurrency::mxn, period, count.counted, count.withdrawal);
    cut.usd = draftSide(type, MoneyCurrency::usd, period, count.countedUsd, count.withdrawalUsd);
    cut.ticketCount = cut.mxn.ticketCount + cut.usd.ticketCount;
    if (const std::optional<AppUser>& user = current.currentUser) {
        cut.userId = user->id;
        cut.userName = user->name;
    }
    if (shift)
        cut.cashSessionId = shift->id;
    cut.exchangeRate = current.rates.usdRate;
    return cut;
}

CashSide VeltoStore::draftSide(CashCutType type, MoneyCurrency currency, const DraftPeriod& period,
                               double counted, double withdrawal) const {
    const bool pesos = currency == MoneyCurrency::mxn;
    const std::optional<CashSession>& shift = period.shift;
    const PaymentAmounts payments = paymentsForSales(period.tickets, currency);
    const double purchases = pesos ? period.purchases : 0.0;
    double opening = 0;
    if (shift)
        opening = pesos ? shift->openingMxn : shift->openingUsd;
    else
        opening = pesos ? openingFloatFor(type) : openingUsdFor(type);
    std::vector<const CashMove*> moves;
    std::ranges::copy_if(period.moves, std::back_inserter(moves),
                         [&](const CashMove* move) { return move->currency == currency; });

    CashSide side;
    side.carryOver = opening;
    side.fundAdded = movesTotal(moves, CashMoveKind::fund);
    side.cashIn = movesTotal(moves, CashMoveKind::cashIn);
    side.cashOut = movesTotal(moves, CashMoveKind::cashOut);
    side.openingFloat = roundMoney(opening + side.fundAdded);
    side.netMovement =
        roundMoney(payments.value(PaymentMethod::cash) + side.cashIn - side.cashOut - purchases);
    side.calculated = roundMoney(side.openingFloat + side.netMovement);
    side.counted = roundMoney(counted);
    side.withdrawal = roundMoney(withdrawal);
    side.difference = roundMoney(side.counted - side.calculated);
    side.leftover = roundMoney(side.counted - side.withdrawal);
    double salesTotal = 0;
    for (const Sale* ticket : period.tickets) {
        if (ticket->currency != currency)
            continue;
        salesTotal += ticket->total * signOf(*ticket);
        ++side.ticketCount;
    }
    side.salesTotal = roundMoney(salesTotal);
    side.payments = payments;
    return side;
}

} // namespace velto
