#pragma once

#include "domain/enums/payment_method.h"
#include "quarnel/api/value.h"

#include <vector>

namespace velto {

// A payment method as the business configures it, booked under one of the fixed methods.
class PaymentMethodDefinition {
public:
    QString id;   // unique within the list
    QString name; // what the cashier sees; stored on payments as the method label
    PaymentMethod legacyMethod = PaymentMethod::clip;
    QString satFormaPago; // SAT payment-form code proposed when invoicing; "" for none
    bool active = true;
    bool allowsChange = false;
    bool requiresReference = false;
    qint64 sortOrder = 0; // position in the cash register, ascending

    // The six built-in methods a business has until it saves its own.
    static std::vector<PaymentMethodDefinition> defaults();

    static PaymentMethodDefinition fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const PaymentMethodDefinition&) const = default;
};

// The settings record that keeps a business's methods: {"methods": [one map per method]}.
QString paymentMethodsSettingKey(const QString& businessId);
std::vector<PaymentMethodDefinition> paymentMethodsFromSetting(const quarnel::Map& setting);
quarnel::Map paymentMethodsToSetting(const std::vector<PaymentMethodDefinition>& methods);

} // namespace velto
