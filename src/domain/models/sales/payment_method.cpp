/*
 * Supplies the built-in payment methods and converts a business's own list to and from one
 * settings record. Code that stores the list uses paymentMethodsSettingKey for the record's key
 * and paymentMethodsToSetting for its content; paymentMethodsFromSetting reverses the latter.
 */
#include "domain/models/sales/payment_method.h"

#include "domain/support/map_reader.h"

namespace velto {

// The values are positional, in the order the class declares its fields: after the SAT code come
// active, allowsChange, requiresReference and sortOrder. Inserting a field in the class shifts
// them. Every sortOrder is 0, so the order of the list is the only order given here.
std::vector<PaymentMethodDefinition> PaymentMethodDefinition::defaults() {
    return {
        {"cash", "Efectivo", PaymentMethod::cash, "01", true, true, false, 0},
        {"debit-card", "Tarjeta débito", PaymentMethod::debitCard, "28", true, false, false, 0},
        {"credit-card", "Tarjeta crédito", PaymentMethod::creditCard, "04", true, false, false, 0},
        {"transfer", "Transferencia", PaymentMethod::transfer, "03", true, false, true, 0},
        {"cheque", "Cheque nominativo", PaymentMethod::cheque, "02", true, false, true, 0},
        {"clip-terminal", "Clip / terminal", PaymentMethod::clip, "", false, false, false, 0},
    };
}

PaymentMethodDefinition PaymentMethodDefinition::fromMap(const Map& map) {
    const MapReader r(map);
    PaymentMethodDefinition method;
    method.id = r.text(u"id");
    method.name = r.text(u"name");
    // An unknown or missing name is booked under clip, the same as the field's default.
    method.legacyMethod = r.lenientEnum(u"legacyMethod", paymentMethodNames, PaymentMethod::clip);
    method.satFormaPago = r.optText(u"satFormaPago");
    method.active = r.optBool(u"active", true);
    method.allowsChange = r.optBool(u"allowsChange", false);
    method.requiresReference = r.optBool(u"requiresReference", false);
    method.sortOrder = r.optInteger(u"sortOrder", 0);
    return method;
}

Map PaymentMethodDefinition::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("legacyMethod"), paymentMethodNames.name(legacyMethod))
        .add(QStringLiteral("satFormaPago"), satFormaPago)
        .add(QStringLiteral("active"), active)
        .add(QStringLiteral("allowsChange"), allowsChange)
        .add(QStringLiteral("requiresReference"), requiresReference)
        .add(QStringLiteral("sortOrder"), sortOrder)
        .take();
}

// One record per business: the id "b1" gives "payment_methods:b1".
QString paymentMethodsSettingKey(const QString& businessId) {
    return QStringLiteral("payment_methods:") + businessId;
}

// Does not fall back to defaults(): an empty stored list gives an empty result, and a caller that
// wants the built-in methods must ask for them.
std::vector<PaymentMethodDefinition> paymentMethodsFromSetting(const Map& setting) {
    return recordsOf<PaymentMethodDefinition>(u"methods", MapReader(setting).list(u"methods"));
}

Map paymentMethodsToSetting(const std::vector<PaymentMethodDefinition>& methods) {
    return MapWriter().add(QStringLiteral("methods"), mapsOf(methods)).take();
}

} // namespace velto
