/*
 * Compares a ticket's payments with its total in pesos and works out the change. balancePayments
 * only reports, so it can be used on payments that are still incomplete, while settlePayments
 * turns the same findings into errors and then deducts the change from the payments. Rates are
 * pesos per dollar.
 */
#include "data/sales/payment_settlement.h"

#include "core/errors.h"
#include "core/format.h"
#include "core/rounding.h"

#include <algorithm>
#include <numeric>
#include <ranges>

namespace velto {

namespace {

// Slightly over one cent, so that a difference of exactly a cent still passes despite
// floating-point error.
constexpr double centTolerance = 0.011;
// A total that rounds to no cent.
constexpr double halfCent = 0.005;

bool isDollar(const SalePayment& payment) {
    return payment.currency == MoneyCurrency::usd;
}

// A dollar amount is typed in whole cents, so paying a peso total in dollars may fall short by up
// to half a cent at the rate.
double shortfallTolerance(const std::vector<SalePayment>& payments, double rate) {
    const auto dollarPayments = std::ranges::count_if(payments, isDollar);
    // The margin grows with each dollar payment: two of them at a rate of 18 allow 0.011 + 2 *
    // 0.005 * 18 = 0.191 pesos.
    return centTolerance + static_cast<double>(dollarPayments) * 0.005 * rate;
}

double pesosOf(const std::vector<SalePayment>& payments, double rate, bool onlyChangeGiving) {
    double sum = 0;
    for (const SalePayment& payment : payments) {
        if (!onlyChangeGiving || payment.givesChange())
            sum += paymentInPesos(payment, rate);
    }
    return sum;
}

// Takes the change from the last change-giving payments, pesos before dollars.
std::vector<SalePayment> takeChange(std::vector<SalePayment> payments, double changeMxn, double rate) {
    double remaining = changeMxn;
    // For 50 pesos of change from 30 pesos and 10 dollars in cash at a rate of 20, the peso
    // payment drops to 0 and the other 20 pesos take 1 dollar, leaving 9.
    for (const MoneyCurrency currency : {MoneyCurrency::mxn, MoneyCurrency::usd}) {
        for (SalePayment& payment : std::views::reverse(payments)) {
            // Leaves the inner loop only; the pass for the next currency then stops at its first
            // payment.
            if (remaining <= centTolerance)
                break;
            if (!payment.givesChange() || payment.currency != currency)
                continue;
            const double given = std::min(paymentInPesos(payment, rate), remaining);
            payment.amount = roundMoney(payment.amount - (isDollar(payment) ? given / rate : given));
            remaining = roundMoney(remaining - given);
        }
    }
    // Drops payments that the change used up, and any that were zero to begin with, as on a free
    // ticket.
    std::erase_if(payments, [](const SalePayment& payment) { return payment.amount <= 0.001; });
    return payments;
}

} // namespace

double paymentInPesos(const SalePayment& payment, double rate) {
    return isDollar(payment) ? payment.amount * rate : payment.amount;
}

PaymentBalance balancePayments(const std::vector<SalePayment>& payments, double totalMxn, double rate) {
    PaymentBalance balance;
    balance.paidMxn = pesosOf(payments, rate, false);
    // Negative when the customer overpaid: 120 paid on 100 gives -20 due, while the change below
    // is 20 and is held at zero or more.
    balance.dueMxn = roundMoney(totalMxn - balance.paidMxn);
    balance.changeMxn = std::max(roundMoney(balance.paidMxn - totalMxn), 0.0);
    balance.changeableMxn = pesosOf(payments, rate, true);
    balance.shortfallTolerance = shortfallTolerance(payments, rate);
    balance.fallsShort = balance.paidMxn + balance.shortfallTolerance < totalMxn;
    // Paying 120 by a method that gives no change on a total of 100 leaves 20 of change with
    // nothing to take it from, so it is uncovered.
    balance.changeUncovered =
        balance.changeMxn > centTolerance && balance.changeMxn > balance.changeableMxn + centTolerance;
    balance.free = totalMxn < halfCent;
    // A free ticket may carry a payment of zero but not a negative one; on any other ticket each
    // amount must be above zero.
    balance.amountMissing = std::ranges::any_of(payments, [&balance](const SalePayment& payment) {
        return balance.free ? payment.amount < 0 : payment.amount <= 0;
    });
    return balance;
}

// The first failed check decides the message. The rate check must come before takeChange, which
// divides by the rate for dollar payments.
PaymentSettlement settlePayments(const std::vector<SalePayment>& payments, double totalMxn, double rate) {
    const PaymentBalance balance = balancePayments(payments, totalMxn, rate);
    if (payments.empty() && !balance.free)
        throw StateError(QStringLiteral("Agrega al menos una forma de pago"));
    if (balance.amountMissing)
        throw StateError(QStringLiteral("Cada forma de pago debe tener un importe mayor a cero"));

    // Without a rate a dollar payment is worth nothing and its change cannot be worked out.
    if (rate <= 0 && std::ranges::any_of(payments, isDollar))
        throw StateError(QStringLiteral("Falta el tipo de cambio del dólar"));

    if (balance.fallsShort)
        throw StateError(QStringLiteral("Faltan ") + money().format(totalMxn - balance.paidMxn));
    if (balance.changeUncovered)
        throw StateError(QStringLiteral("Solo el efectivo puede generar cambio"));

    // Not held at zero here, so 99.99 accepted for a total of 100 gives -0.01. takeChange then
    // deducts nothing from the payments.
    const double change = roundMoney(balance.paidMxn - totalMxn);
    return {.paidMxn = balance.paidMxn, .changeMxn = change, .payments = takeChange(payments, change, rate)};
}

} // namespace velto
