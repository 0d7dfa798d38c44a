/*
 * Converts between a stored payment method and the editable draft, and merges an edited draft back
 * into the full list. The draft's optional id steers the merge: present means replace, none means
 * append. Nothing is stored here; the caller gets a new list to save.
 */
#include "features/config/metodos_pago_draft.h"

#include <algorithm>

namespace velto {

PaymentMethodDraft PaymentMethodDraft::of(const PaymentMethodDefinition& method) {
    return {.id = method.id,
            .name = method.name,
            .satFormaPago = method.satFormaPago,
            .active = method.active,
            .requiresReference = method.requiresReference,
            .allowsChange = method.allowsChange,
            .legacyMethod = method.legacyMethod,
            .sortOrder = method.sortOrder};
}

PaymentMethodDraft PaymentMethodDraft::fresh() {
    // The id stays none, which marks the method as new for methodsWithDraft().
    return {.satFormaPago = QStringLiteral("01")};
}

std::vector<PaymentMethodDefinition> methodsWithDraft(std::vector<PaymentMethodDefinition> methods,
                                                      const PaymentMethodDraft& draft, qint64 nowMicros) {
    PaymentMethodDefinition method;
    method.id = draft.id.value_or(QStringLiteral("custom-%1").arg(nowMicros));
    method.name = draft.name.trimmed();
    method.legacyMethod = draft.legacyMethod;
    method.satFormaPago = draft.satFormaPago;
    method.active = draft.active;
    method.requiresReference = draft.requiresReference;
    // A change flag on a method of another kind is dropped here, whatever the draft says.
    method.allowsChange = draft.legacyMethod == PaymentMethod::cash && draft.allowsChange;
    // With three methods in the list a new one gets sort order 3; an edited one keeps its own.
    method.sortOrder = draft.id ? draft.sortOrder : static_cast<qint64>(methods.size());
    const auto same = std::ranges::find(methods, method.id, &PaymentMethodDefinition::id);
    // An edited method whose id is no longer in the list is appended with the id it had.
    if (draft.id && same != methods.end())
        *same = method;
    else
        methods.push_back(method);
    return methods;
}

} // namespace velto
