/*
 * Converts a supplier's master data to and from its stored map, key by key and without validating
 * the contact or tax texts. Optional fields stay none when their key is missing, so "not given"
 * remains distinct from an empty text through a read and a write.
 */
#include "domain/models/purchasing/supplier.h"

#include "domain/support/map_reader.h"

namespace velto {

// Only id and name are read with the required form. A record without "active" reads as active, so
// it still takes part in new purchase plans. Missing payment terms stay none, which is not the
// same as 0 credit days.
Supplier Supplier::fromMap(const Map& map) {
    const MapReader in(map);
    return {
        .id = in.text(u"id"),
        .name = in.text(u"name"),
        .phone = in.optTextOrNone(u"phone"),
        .email = in.optTextOrNone(u"email"),
        .rfc = in.optTextOrNone(u"rfc"),
        .legalName = in.optTextOrNone(u"legalName"),
        .fiscalZip = in.optTextOrNone(u"fiscalZip"),
        .taxRegime = in.optTextOrNone(u"taxRegime"),
        .contactName = in.optTextOrNone(u"contactName"),
        .website = in.optTextOrNone(u"website"),
        .addressLine1 = in.optTextOrNone(u"addressLine1"),
        .addressLine2 = in.optTextOrNone(u"addressLine2"),
        .neighborhood = in.optTextOrNone(u"neighborhood"),
        .city = in.optTextOrNone(u"city"),
        .state = in.optTextOrNone(u"state"),
        .country = in.optText(u"country", QStringLiteral("MEX")),
        .paymentTermsDays = in.optIntegerOrNone(u"paymentTermsDays"),
        .notes = in.optTextOrNone(u"notes"),
        .active = in.optBool(u"active", true),
    };
}

// Country and active are written as plain values, so a record read without them is stored with
// "MEX" and true the next time.
Map Supplier::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("phone"), phone)
        .add(QStringLiteral("email"), email)
        .add(QStringLiteral("rfc"), rfc)
        .add(QStringLiteral("legalName"), legalName)
        .add(QStringLiteral("fiscalZip"), fiscalZip)
        .add(QStringLiteral("taxRegime"), taxRegime)
        .add(QStringLiteral("contactName"), contactName)
        .add(QStringLiteral("website"), website)
        .add(QStringLiteral("addressLine1"), addressLine1)
        .add(QStringLiteral("addressLine2"), addressLine2)
        .add(QStringLiteral("neighborhood"), neighborhood)
        .add(QStringLiteral("city"), city)
        .add(QStringLiteral("state"), state)
        .add(QStringLiteral("country"), country)
        .add(QStringLiteral("paymentTermsDays"), paymentTermsDays)
        .add(QStringLiteral("notes"), notes)
        .add(QStringLiteral("active"), active)
        .take();
}

} // namespace velto
