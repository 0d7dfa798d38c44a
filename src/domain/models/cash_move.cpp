/*
 * Converts a cash movement between its object and its stored map, field by field. Both methods use
 * the same keys, so a renamed key must change in both or stored movements lose that field.
 */
#include "domain/models/cash_move.h"

#include "domain/models/map_reader.h"

namespace velto {

CashMove CashMove::fromMap(const Map& map) {
    const MapReader r(map);
    CashMove move;
    move.id = r.text(u"id");
    move.createdAt = r.dateTime(u"createdAt");
    move.kind = r.strictEnum(u"kind", cashMoveKindNames);
    // The raw value and its key are handed to the helper, which decides about the currency itself;
    // kind, by contrast, goes straight through the strict reader.
    move.currency = readCashMoveCurrency(u"currency", r.raw(u"currency"));
    move.amount = r.number(u"amount");
    move.reason = r.optText(u"reason");
    move.userId = r.optTextOrNone(u"userId");
    move.userName = r.optTextOrNone(u"userName");
    move.notes = r.optTextOrNone(u"notes");
    move.cashSessionId = r.optTextOrNone(u"cashSessionId");
    return move;
}

Map CashMove::toMap() const {
    // Kind and currency are written as names, the form that fromMap expects.
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("kind"), cashMoveKindNames.name(kind))
        .add(QStringLiteral("currency"), moneyCurrencyNames.name(currency))
        .add(QStringLiteral("amount"), amount)
        .add(QStringLiteral("reason"), reason)
        .add(QStringLiteral("userId"), userId)
        .add(QStringLiteral("userName"), userName)
        .add(QStringLiteral("notes"), notes)
        .add(QStringLiteral("cashSessionId"), cashSessionId)
        .take();
}

} // namespace velto
