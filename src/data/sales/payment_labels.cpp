/*
 * Chooses the Spanish name shown for each payment. paymentLabel first decides whether the method
 * is one the business added, and falls back to the fixed name of the payment's enum value
 * otherwise; paymentLabels applies this to a whole ticket.
 */
#include "data/sales/payment_labels.h"

#include "domain/models/sales/payment_method.h"

#include <algorithm>

namespace velto {

namespace {

QString fixedLabel(PaymentMethod method) {
    switch (method) {
    case PaymentMethod::cash:
        return QStringLiteral("Efectivo");
    case PaymentMethod::debitCard:
        return QStringLiteral("Tarjeta débito");
    case PaymentMethod::creditCard:
        return QStringLiteral("Tarjeta crédito");
    case PaymentMethod::transfer:
        return QStringLiteral("Transferencia");
    case PaymentMethod::cheque:
        return QStringLiteral("Cheque");
    case PaymentMethod::clip:
        return QStringLiteral("Clip / tarjeta");
    }
    // Reached only by a value outside the listed methods, which gets an empty label.
    return {};
}

bool isBuiltIn(const QString& methodId) {
    // Built on the first call and kept, so labelling a long list does not rebuild the defaults for
    // each payment.
    static const std::vector<PaymentMethodDefinition> builtIn = PaymentMethodDefinition::defaults();
    return std::ranges::find(builtIn, methodId, &PaymentMethodDefinition::id) != builtIn.end();
}

} // namespace

QString paymentLabel(const SalePayment& payment) {
    // Built-in methods keep their fixed name whatever the business renamed them to.
    const bool ownMethod = payment.methodId && !isBuiltIn(*payment.methodId);
    // The label is trimmed only for the test. A blank one falls back to the fixed name, while a
    // usable one is returned with its spaces.
    if (ownMethod && payment.methodLabel && !payment.methodLabel->trimmed().isEmpty())
        return *payment.methodLabel;
    return fixedLabel(payment.method);
}

QStringList paymentLabels(const std::vector<SalePayment>& payments) {
    if (payments.empty())
        return {QStringLiteral("Sin pago")};
    QStringList labels;
    for (const SalePayment& payment : payments)
        labels << paymentLabel(payment);
    return labels;
}

} // namespace velto
