#pragma once

#include "domain/models/sales/payment_method.h"

#include <QString>
#include <optional>
#include <vector>

namespace velto {

// What the editor collects for one method; the id is none for a new method.
struct PaymentMethodDraft {
    std::optional<QString> id{};
    QString name{};
    QString satFormaPago{};
    bool active = true;
    bool requiresReference = false;
    bool allowsChange = false;
    PaymentMethod legacyMethod = PaymentMethod::clip;
    qint64 sortOrder = 0;

    // The editor's starting values: the method's own, or those of a new method.
    static PaymentMethodDraft of(const PaymentMethodDefinition& method);
    static PaymentMethodDraft fresh();
};

// The whole list with the draft in it: a new method at the end, named "custom-<micros>" and placed after
// the methods before it; an existing one in its own place. Change stays for cash alone.
std::vector<PaymentMethodDefinition> methodsWithDraft(std::vector<PaymentMethodDefinition> methods,
                                                      const PaymentMethodDraft& draft, qint64 nowMicros);

} // namespace velto
