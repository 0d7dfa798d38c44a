#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

// The fixed methods a payment is booked under; the business's own methods map onto them.
enum class PaymentMethod { cash, debitCard, creditCard, transfer, cheque, clip };
inline constexpr EnumTable paymentMethodNames{std::to_array<EnumName<PaymentMethod>>({
    {PaymentMethod::cash, "cash"},
    {PaymentMethod::debitCard, "debitCard"},
    {PaymentMethod::creditCard, "creditCard"},
    {PaymentMethod::transfer, "transfer"},
    {PaymentMethod::cheque, "cheque"},
    {PaymentMethod::clip, "clip"},
})};

} // namespace velto
