/*
 * Turns customers and their price rules for single items into key-value maps and back. A customer
 * is read field by field through one MapReader, and its nested rules go through mapElementsOf on
 * the way in and mapsOf on the way out. Each key is spelled out once in fromMap and once in toMap,
 * so a field added or renamed on one side only is lost in a round trip.
 */
#include "domain/models/customers/customer.h"

#include "domain/support/map_reader.h"

namespace velto {

// Reads the fields whatever the kind is and doesn't check that they fit it. A priceList rule
// without a priceListId is still returned, with that field empty, so code that applies a rule must
// test the optional it needs.
CustomerProductPriceRule CustomerProductPriceRule::fromMap(const Map& map) {
    const MapReader r(map);
    CustomerProductPriceRule rule;
    rule.itemId = r.text(u"itemId");
    // If the kind falls back to priceList, a fixedPrice or discountPercent in the map is still
    // kept in the rule, because the reads below don't look at the kind.
    rule.kind = r.lenientEnum(u"kind", customerPriceRuleKindNames, CustomerPriceRuleKind::priceList);
    rule.priceListId = r.optTextOrNone(u"priceListId");
    rule.fixedPrice = r.optNumberOrNone(u"fixedPrice");
    rule.fixedCurrency = readListedCurrency(r.raw(u"fixedCurrency"));
    rule.discountPercent = r.optNumberOrNone(u"discountPercent");
    return rule;
}

// Writes all fields, including those the kind doesn't use. Enums are written by name, from the
// same tables that fromMap reads with; nameOrNull covers the currency, which may be empty.
Map CustomerProductPriceRule::toMap() const {
    return MapWriter()
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("kind"), customerPriceRuleKindNames.name(kind))
        .add(QStringLiteral("priceListId"), priceListId)
        .add(QStringLiteral("fixedPrice"), fixedPrice)
        .add(QStringLiteral("fixedCurrency"), nameOrNull(moneyCurrencyNames, fixedCurrency))
        .add(QStringLiteral("discountPercent"), discountPercent)
        .take();
}

// Only relationshipStartedAt uses `readAt`. Reading the same map twice with different `readAt`
// values therefore gives two different start dates if it holds no usable one, until the customer
// is written back.
Customer Customer::fromMap(const Map& map, const DateTime& readAt) {
    const MapReader r(map);
    Customer customer;
    customer.id = r.text(u"id");
    customer.name = r.text(u"name");
    customer.phone = r.optTextOrNone(u"phone");
    customer.email = r.optTextOrNone(u"email");
    customer.addressLine1 = r.optTextOrNone(u"addressLine1");
    customer.addressLine2 = r.optTextOrNone(u"addressLine2");
    customer.neighborhood = r.optTextOrNone(u"neighborhood");
    customer.city = r.optTextOrNone(u"city");
    customer.state = r.optTextOrNone(u"state");
    // The fallback is the value the new object already holds, so "MEX" is set in the class alone
    // and a map without a country yields it.
    customer.country = r.optText(u"country", customer.country);
    customer.isProspect = r.optBool(u"isProspect", false);
    customer.notes = r.optTextOrNone(u"notes");
    customer.rfc = r.optTextOrNone(u"rfc");
    customer.legalName = r.optTextOrNone(u"legalName");
    customer.fiscalZip = r.optTextOrNone(u"fiscalZip");
    customer.taxRegime = r.optTextOrNone(u"taxRegime");
    customer.cfdiUse = r.optTextOrNone(u"cfdiUse");
    customer.loyaltyPoints = r.optInteger(u"loyaltyPoints", 0);
    customer.defaultPriceListId = r.optTextOrNone(u"defaultPriceListId");
    customer.birthday = optLenientDateTime(r, u"birthday");
    customer.relationshipStartedAt = dateTimeOr(r, u"relationshipStartedAt", readAt);
    customer.preferredChannel =
        r.lenientEnum(u"preferredChannel", contactChannelNames, ContactChannel::whatsapp);
    // A map without these keys leaves appointment messages and service chat on, but offers and
    // special moments off, so a missing key never counts as consent to promotions. The fallbacks
    // repeat the initial values in the class; change both together, or new and loaded customers
    // will differ.
    customer.allowAppointmentMessages = r.optBool(u"allowAppointmentMessages", true);
    customer.allowOffers = r.optBool(u"allowOffers", false);
    customer.allowSpecialMoments = r.optBool(u"allowSpecialMoments", false);
    customer.allowServiceChat = r.optBool(u"allowServiceChat", true);
    customer.doNotContact = r.optBool(u"doNotContact", false);
    // The fallback 0 makes a map without a version count as a customer that was never synced.
    customer.serverVersion = r.optInteger(u"serverVersion", 0);
    customer.productPriceRules = mapElementsOf<CustomerProductPriceRule>(r.optList(u"productPriceRules"));
    return customer;
}

Map Customer::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("phone"), phone)
        .add(QStringLiteral("email"), email)
        .add(QStringLiteral("addressLine1"), addressLine1)
        .add(QStringLiteral("addressLine2"), addressLine2)
        .add(QStringLiteral("neighborhood"), neighborhood)
        .add(QStringLiteral("city"), city)
        .add(QStringLiteral("state"), state)
        .add(QStringLiteral("country"), country)
        .add(QStringLiteral("isProspect"), isProspect)
        .add(QStringLiteral("notes"), notes)
        .add(QStringLiteral("rfc"), rfc)
        .add(QStringLiteral("legalName"), legalName)
        .add(QStringLiteral("fiscalZip"), fiscalZip)
        .add(QStringLiteral("taxRegime"), taxRegime)
        .add(QStringLiteral("cfdiUse"), cfdiUse)
        .add(QStringLiteral("loyaltyPoints"), loyaltyPoints)
        .add(QStringLiteral("defaultPriceListId"), defaultPriceListId)
        .add(QStringLiteral("birthday"), birthday)
        .add(QStringLiteral("relationshipStartedAt"), relationshipStartedAt)
        .add(QStringLiteral("preferredChannel"), contactChannelNames.name(preferredChannel))
        .add(QStringLiteral("allowAppointmentMessages"), allowAppointmentMessages)
        .add(QStringLiteral("allowOffers"), allowOffers)
        .add(QStringLiteral("allowSpecialMoments"), allowSpecialMoments)
        .add(QStringLiteral("allowServiceChat"), allowServiceChat)
        .add(QStringLiteral("doNotContact"), doNotContact)
        .add(QStringLiteral("serverVersion"), serverVersion)
        .add(QStringLiteral("productPriceRules"), mapsOf(productPriceRules))
        .take();
}

} // namespace velto
