/*
 * Turns what the cashier typed into the payments the checkout takes, and a computed balance into
 * the one line of text that describes it. The functions keep no state, so they can run again at
 * each change of the dialog.
 */
#include "features/caja/payment_draft.h"

#include "core/decimal_text.h"
#include "core/format.h"

#include <cmath>

namespace velto {

SalePayment salePaymentOf(const PaymentDraft& draft) {
    SalePayment payment;
    payment.method = draft.method.legacyMethod;
    payment.amount = parseDecimalText(draft.amount).value_or(0);
    payment.currency = draft.currency;
    const QString reference = draft.reference.trimmed();
    // Spaces alone give no reference at all, while " A1 " is kept as "A1".
    payment.reference = reference.isEmpty() ? std::nullopt : std::optional(reference);
    payment.methodId = draft.method.id;
    payment.methodLabel = draft.method.name;
    payment.satFormaPago = draft.method.satFormaPago;
    payment.allowsChange = draft.method.allowsChange;
    return payment;
}

std::vector<SalePayment> salePaymentsOf(const std::vector<PaymentDraft>& drafts) {
    std::vector<SalePayment> payments;
    payments.reserve(drafts.size());
    for (const PaymentDraft& draft : drafts)
        payments.push_back(salePaymentOf(draft));
    return payments;
}

// The first test that holds wins, so the order is the priority: a balance that falls short and
// also has a missing amount reads "Faltan".
QString paymentStatusText(const PaymentBalance& balance) {
    if (balance.fallsShort)
        return QStringLiteral("Faltan ") + money().format(balance.dueMxn);
    if (balance.amountMissing)
        return QStringLiteral("Cada forma de pago debe tener un importe mayor a cero");
    if (balance.free && balance.paidMxn <= 0)
        return QStringLiteral("Total en cero: la venta se registra sin pago");
    if (balance.changeUncovered)
        return QStringLiteral("El excedente sólo puede entregarse como cambio de efectivo");
    // What the rounding of cents, and of dollar amounts at the rate, leaves over is no change.
    if (std::abs(balance.dueMxn) <= balance.shortfallTolerance)
        return QStringLiteral("Pago completo");
    // With a tolerance of 0.01, a dueMxn of 0.005 of either sign has already returned "Pago
    // completo"; only larger differences get here.
    return QStringLiteral("Cambio ") + money().format(balance.changeMxn);
}

} // namespace velto
