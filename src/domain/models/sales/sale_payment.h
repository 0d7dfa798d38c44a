#pragma once

#include "domain/enums/money_currency.h"
#include "domain/enums/payment_method.h"

#include <optional>

namespace velto {

// One payment of a ticket as booked, after the change has been taken off.
class SalePayment {
public:
    PaymentMethod method = PaymentMethod::cash; // the method the amount is booked under
    double amount = 0;                          // in the payment's currency
    MoneyCurrency currency = MoneyCurrency::mxn;
    std::optional<QString> reference;
    // The configured method used; payments older than configurable methods have none of these.
    std::optional<QString> methodId;
    std::optional<QString> methodLabel;
    std::optional<QString> satFormaPago;
    std::optional<bool> allowsChange;

    // Whether the payment could hand back change: as configured, or only cash for older payments.
    bool givesChange() const;

    static SalePayment fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const SalePayment&) const = default;
};

} // namespace velto
