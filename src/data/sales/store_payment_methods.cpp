/*
 * Checks and stores the payment methods, and lists the active ones in display order.
 * savePaymentMethods writes nothing until the whole list has passed the check, and reloads after
 * the write.
 */
#include "data/store/velto_store.h"

#include <QSet>
#include <algorithm>

namespace velto {

namespace {

// The first rule a list of methods breaks, in list order; nothing when it may be stored.
std::optional<QString> paymentMethodsRefusal(const std::vector<PaymentMethodDefinition>& methods) {
    QSet<QString> ids;
    QSet<QString> names;
    for (const PaymentMethodDefinition& method : methods) {
        const QString name = method.name.trimmed();
        // Names are compared trimmed and in lower case, so "Efectivo" and " efectivo" count as
        // duplicates.
        const QString nameKey = name.toLower();
        if (method.id.trimmed().isEmpty() || name.isEmpty() || ids.contains(method.id) ||
            names.contains(nameKey))
            return QStringLiteral("Cada método necesita un nombre e identificador único");
        ids.insert(method.id);
        names.insert(nameKey);
        // An inactive method may be stored without a SAT code; it needs one before it can be
        // active.
        if (method.active && method.satFormaPago.trimmed().isEmpty())
            return QStringLiteral("Asigna una forma de pago SAT al método activo \"%1\"").arg(method.name);
        // This holds for inactive methods too, so activating one later cannot bring in change on a
        // non-cash method.
        if (method.allowsChange && method.legacyMethod != PaymentMethod::cash)
            return QStringLiteral("Solo efectivo puede entregar cambio");
    }
    return std::nullopt;
}

} // namespace

void VeltoStore::savePaymentMethods(const std::vector<PaymentMethodDefinition>& methods) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador configura métodos de pago"));
    if (const auto refusal = paymentMethodsRefusal(methods))
        throw StateError(*refusal);
    stores.settings.record(paymentMethodsSettingKey(current.settings.businessId))
        .put(db(), paymentMethodsToSetting(methods));
    reload();
}

std::vector<PaymentMethodDefinition> VeltoStore::activePaymentMethods() const {
    std::vector<PaymentMethodDefinition> active;
    std::ranges::copy_if(current.paymentMethods, std::back_inserter(active),
                         &PaymentMethodDefinition::active);
    // The sort is stable: methods with the same sortOrder keep their stored order.
    std::ranges::stable_sort(active, {}, &PaymentMethodDefinition::sortOrder);
    return active;
}

} // namespace velto
