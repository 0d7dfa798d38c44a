/*
 * Converts a cashier's shift to and from its stored map. Whether a shift is open is not stored as
 * a field of its own: it follows from closedAt, so that value must survive both directions.
 */
#include "domain/models/cash/cash_session.h"

#include "domain/support/map_reader.h"

namespace velto {

CashSession CashSession::fromMap(const Map& map) {
    const MapReader r(map);
    CashSession session;
    session.id = r.text(u"id");
    session.openedAt = r.dateTime(u"openedAt");
    session.deviceId = r.optText(u"deviceId");
    session.userId = r.optText(u"userId");
    session.userName = r.optText(u"userName");
    // A missing opening float is read as 0 in that currency.
    session.openingMxn = r.optNumber(u"openingMxn", 0);
    session.openingUsd = r.optNumber(u"openingUsd", 0);
    // A session that comes back without a value here counts as open, even if closingCutId is set,
    // because isOpen looks at closedAt alone.
    session.closedAt = optLenientDateTime(r, u"closedAt");
    session.closingCutId = r.optTextOrNone(u"closingCutId");
    return session;
}

Map CashSession::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("openedAt"), openedAt)
        .add(QStringLiteral("deviceId"), deviceId)
        .add(QStringLiteral("userId"), userId)
        .add(QStringLiteral("userName"), userName)
        .add(QStringLiteral("openingMxn"), openingMxn)
        .add(QStringLiteral("openingUsd"), openingUsd)
        .add(QStringLiteral("closedAt"), closedAt)
        .add(QStringLiteral("closingCutId"), closingCutId)
        .take();
}

} // namespace velto
