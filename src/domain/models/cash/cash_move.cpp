/*
 * Converts a cash movement to and from its stored map. Kind and currency are stored by name
 * through shared name tables, so both directions must keep using the same table. Currency alone
 * has its own reader, which lets a movement without one count as pesos.
 */
#include "domain/models/cash/cash_move.h"

#include "domain/support/map_reader.h"

namespace velto {

namespace {
// "usd" is usd; missing, null and "mxn" are mxn; anything else raises (ArgumentError for other text,
// TypeError for a value that is not text).
MoneyCurrency readCashMoveCurrency(QStringView key, const Value& stored) {
    if (stored.isNull())
        return MoneyCurrency::mxn;
    // Raises before toText is called, so a number stored as the currency is reported as a wrong
    // type and not parsed as a name.
    if (!stored.isText())
        MapReader::wrongType(key, stored, "String");
    return moneyCurrencyNames.parseStrict(stored.toText());
}
} // namespace

// Amount has no default, so a movement without a number there raises instead of being read as 0.
// The sign is not checked here.
CashMove CashMove::fromMap(const Map& map) {
    const MapReader r(map);
    CashMove move;
    move.id = r.text(u"id");
    move.createdAt = r.dateTime(u"createdAt");
    move.kind = r.strictEnum(u"kind", cashMoveKindNames);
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
