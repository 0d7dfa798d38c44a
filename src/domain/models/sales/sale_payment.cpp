/*
 * Converts a ticket's payments to and from quarnel maps and decides whether a payment can return
 * change. The decision rests on allowsChange having three states, which fromMap has to preserve.
 */
#include "domain/models/sales/sale_payment.h"

#include "domain/support/map_reader.h"

namespace velto {

// The stored setting wins over the method: cash with allowsChange false gives no change, and a
// card with true does. Without a setting, cash gives true and any other method false.
bool SalePayment::givesChange() const {
    return allowsChange.value_or(method == PaymentMethod::cash);
}

SalePayment SalePayment::fromMap(const Map& map) {
    const MapReader r(map);
    SalePayment payment;
    payment.method = r.strictEnum(u"method", paymentMethodNames);
    payment.amount = r.number(u"amount");
    payment.currency = readCurrency(r.raw(u"currency"));
    payment.reference = r.optTextOrNone(u"reference");
    payment.methodId = r.optTextOrNone(u"methodId");
    payment.methodLabel = r.optTextOrNone(u"methodLabel");
    payment.satFormaPago = r.optTextOrNone(u"satFormaPago");
    // Assigned only when a value is present. Storing false for a missing one would make
    // givesChange deny change on older cash payments.
    if (r.hasValue(u"allowsChange"))
        payment.allowsChange = r.boolean(u"allowsChange");
    return payment;
}

Map SalePayment::toMap() const {
    return MapWriter()
        .add(QStringLiteral("method"), paymentMethodNames.name(method))
        .add(QStringLiteral("amount"), amount)
        .add(QStringLiteral("currency"), moneyCurrencyNames.name(currency))
        .add(QStringLiteral("reference"), reference)
        .add(QStringLiteral("methodId"), methodId)
        .add(QStringLiteral("methodLabel"), methodLabel)
        .add(QStringLiteral("satFormaPago"), satFormaPago)
        .add(QStringLiteral("allowsChange"), allowsChange)
        .take();
}

} // namespace velto
