/*
 * Decides whether a promotion applies at a given moment and converts it to and from its stored
 * map.
 */
#include "domain/models/catalog/promo.h"

#include "domain/support/map_reader.h"

namespace velto {

bool Promo::isLiveAt(const DateTime& moment) const {
    if (!active)
        return false;
    // An open bound is skipped. With a window from 10:00 to 12:00, exactly 12:00 is still live and
    // any later moment is not; a start after the end is never live.
    return !(startsAt && moment < *startsAt) && !(endsAt && moment > *endsAt);
}

Promo Promo::fromMap(const Map& map) {
    const MapReader r(map);
    Promo promo;
    promo.id = r.text(u"id");
    promo.name = r.text(u"name");
    // The kind is read strictly, with no default offered, unlike the optional settings below.
    promo.kind = r.strictEnum(u"kind", promoKindNames);
    promo.active = r.optBool(u"active", true);
    promo.itemId = r.optTextOrNone(u"itemId");
    promo.percent = r.optNumber(u"percent", 0);
    // Missing quantities become buy 2, pay 1, matching the member defaults; keep both places in
    // step.
    promo.buyQty = r.optInteger(u"buyQty", 2);
    promo.payQty = r.optInteger(u"payQty", 1);
    promo.startsAt = optLenientDateTime(r, u"startsAt");
    promo.endsAt = optLenientDateTime(r, u"endsAt");
    promo.exclusive = r.optBool(u"exclusive", true);
    return promo;
}

Map Promo::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("kind"), promoKindNames.name(kind))
        .add(QStringLiteral("active"), active)
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("percent"), percent)
        .add(QStringLiteral("buyQty"), buyQty)
        .add(QStringLiteral("payQty"), payQty)
        .add(QStringLiteral("startsAt"), startsAt)
        .add(QStringLiteral("endsAt"), endsAt)
        .add(QStringLiteral("exclusive"), exclusive)
        .take();
}

} // namespace velto
