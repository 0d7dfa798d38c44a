/*
 * Opens cash shifts and adds, deletes and selects cash moves. Shifts are looked up in the loaded
 * lists, by user and device for the cashier's own and by device alone for whoever holds the
 * drawer. Each change checks first, writes one record and reloads, so the next lookup sees it.
 * Deleting a move borrows the period rules of the cuts, so that a closed period keeps its moves.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "core/rounding.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

// Returns a copy, which stays valid after a reload replaces the list. With several matches the
// first in list order wins.
std::optional<CashSession> firstOpenSession(const std::vector<CashSession>& sessions,
                                            const std::function<bool(const CashSession&)>& matches) {
    const auto found = std::ranges::find_if(
        sessions, [&](const CashSession& session) { return session.isOpen() && matches(session); });
    return found == sessions.end() ? std::nullopt : std::optional<CashSession>(*found);
}

std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

// Empty when nobody is signed in. A shift the same user has open on another device does not count.
std::optional<CashSession> VeltoStore::currentCashSession() const {
    if (!current.currentUser)
        return std::nullopt;
    const QString& userId = current.currentUser->id;
    const QString& deviceId = current.settings.deviceId;
    return firstOpenSession(current.lists.cashSessions, [&](const CashSession& session) {
        return session.userId == userId && session.deviceId == deviceId;
    });
}

// Ignores the user, so it also finds a shift that another cashier left open here.
std::optional<CashSession> VeltoStore::openCashSessionOnThisDevice() const {
    const QString& deviceId = current.settings.deviceId;
    return firstOpenSession(current.lists.cashSessions,
                            [&](const CashSession& session) { return session.deviceId == deviceId; });
}

CashSession VeltoStore::openCashSession(double openingMxn, double openingUsd) {
    const std::optional<AppUser>& user = current.currentUser;
    if (!user || user->role == UserRole::kiosk)
        throw StateError(QStringLiteral("Inicia sesión de cajero para abrir turno"));
    // The user's own shift is ruled out first, so the shift found by the next check belongs to
    // somebody else and the message can name them. Together they keep one open shift per device.
    if (currentCashSession())
        throw StateError(QStringLiteral("Ya tienes un turno abierto en esta caja"));
    if (const auto other = openCashSessionOnThisDevice())
        throw StateError(QStringLiteral("Esta caja ya tiene un turno abierto por ") + other->userName);

    CashSession session;
    session.id = newUuid();
    session.openedAt = now();
    session.deviceId = current.settings.deviceId;
    session.userId = user->id;
    session.userName = user->name;
    session.openingMxn = roundMoney(openingMxn);
    session.openingUsd = roundMoney(openingUsd);
    stores.cashSessions.record(session.id).put(db(), session.toMap());
    reload();
    // Prefers the shift as read back from the lists, and falls back on the one just built if the
    // lookup does not find it.
    return currentCashSession().value_or(session);
}

CashMove VeltoStore::addCashMove(CashMoveKind kind, MoneyCurrency currency, double amount,
                                 const QString& reason, const QString& notes) {
    const std::optional<AppUser>& user = current.currentUser;
    if (!user)
        throw StateError(QStringLiteral("Inicia sesión para mover efectivo"));
    const double rounded = roundMoney(amount);
    // Tested after rounding, so an amount that rounds to zero is refused. Written as a negation
    // because a NaN fails every comparison and would slip past a test for zero or less.
    if (!(rounded > 0))
        throw StateError(QStringLiteral("El importe tiene que ser mayor a cero"));

    CashMove move;
    move.id = newUuid();
    move.createdAt = now();
    move.kind = kind;
    move.currency = currency;
    move.amount = rounded;
    move.reason = reason.trimmed();
    // A blank reason is replaced by the word for the kind of move, so the record does not go
    // without one.
    if (move.reason.isEmpty())
        move.reason = cashMoveKindWord(kind);
    move.userId = user->id;
    move.userName = user->name;
    move.notes = nonEmpty(notes.trimmed());
    // Without an open shift the move is stored with no session id; a cut that covers a shift
    // leaves it out, and shiftFloatsBeyondDay counts such funds apart.
    if (const auto session = currentCashSession())
        move.cashSessionId = session->id;
    stores.cashMoves.record(move.id).put(db(), move.toMap());
    reload();
    return move;
}

void VeltoStore::deleteCashMove(const QString& moveId) {
    if (!current.currentUser)
        throw StateError(QStringLiteral("Inicia sesión para mover efectivo"));
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede borrar movimientos de efectivo"));
    const NewestFirst<CashMove>& moves = current.lists.cashMoves;
    const auto move = std::ranges::find(moves, moveId, &CashMove::id);
    // An unknown id is not an error, so deleting the same move twice does no harm.
    if (move == moves.end())
        return;
    // The running period is the one a cut X made now would count.
    const DateTime limit = cutStart(CashCutType::x, shiftCoveredBy(CashCutType::x));
    // A move made exactly at the limit belongs to the running period and can still be deleted.
    if (move->createdAt < limit)
        throw StateError(QStringLiteral("Ese movimiento ya quedó en un corte cerrado"));
    stores.cashMoves.record(moveId).deleteRecord(db());
    reload();
}

// The start is included and the end is not, so adjoining periods share no move: one made at 14:00
// falls in the period that starts at 14:00, not in the one that ends then.
std::vector<CashMove> VeltoStore::cashMovesBetween(const DateTime& from, const DateTime& to) const {
    std::vector<CashMove> moves;
    std::ranges::copy_if(current.lists.cashMoves, std::back_inserter(moves),
                         [&](const CashMove& move) { return from <= move.createdAt && move.createdAt < to; });
    return moves;
}

} // namespace velto
