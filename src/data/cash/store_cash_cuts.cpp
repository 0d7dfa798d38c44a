/*
 * Decides where a cash cut's period starts, what money it opens with and who may make it, and
 * stores the finished cut. A cut Z ignores shifts and runs from the last Z; X and Y cover the
 * signed-in user's open shift or, without one, the time since the last Y or Z. The end and the
 * leftover of one closing cut become the start and the opening of the next. performCut checks,
 * drafts, stores and reloads in that order.
 */
#include "core/blank_text.h"
#include "core/ids.h"
#include "core/record_ids.h"
#include "core/rounding.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

// A cut X never closes a period. The first match is taken, so this is the latest closer only while
// the list runs newest first. The pointer leads into the loaded list and must not be kept across a
// reload.
const CashCut* VeltoStore::lastCloser(bool onlyZ) const {
    const std::vector<CashCut>& cuts = current.lists.cashCuts;
    const auto closer = std::ranges::find_if(cuts, [onlyZ](const CashCut& cut) {
        return cut.type == CashCutType::z || (!onlyZ && cut.type == CashCutType::y);
    });
    return closer == cuts.end() ? nullptr : &*closer;
}

// With a Z yesterday at 21:00 and a Y today at 14:00, X and Y start at 14:00 but the next Z starts
// at yesterday's 21:00. With no closer yet, the period starts with today.
DateTime VeltoStore::periodStartFor(CashCutType type) const {
    const CashCut* closer = lastCloser(type == CashCutType::z);
    return closer ? closer->to : startOfToday();
}

// With 1500 counted and 1000 withdrawn at the closing cut, the next period opens with 500; with no
// closer it opens with 0.
double VeltoStore::openingFloatFor(CashCutType type) const {
    const CashCut* closer = lastCloser(type == CashCutType::z);
    return closer ? closer->mxn.leftover : 0.0;
}

double VeltoStore::openingUsdFor(CashCutType type) const {
    const CashCut* closer = lastCloser(type == CashCutType::z);
    return closer ? closer->usd.leftover : 0.0;
}

double VeltoStore::purchasesTotalBetween(const DateTime& from, const DateTime& to) const {
    double total = 0;
    for (const Purchase& purchase : current.lists.purchases) {
        if (from <= purchase.createdAt && purchase.createdAt < to)
            total += purchase.total;
    }
    return roundMoney(total);
}

std::optional<CashSession> VeltoStore::shiftCoveredBy(CashCutType type) const {
    return type == CashCutType::z ? std::nullopt : currentCashSession();
}

DateTime VeltoStore::cutStart(CashCutType type, const std::optional<CashSession>& shift) const {
    return shift ? shift->openedAt : periodStartFor(type);
}

// Here the start is excluded and the end included, because a cut is placed by the moment it ended:
// a Y that ended exactly at from belongs to the period before.
double VeltoStore::withdrawnByShiftCuts(MoneyCurrency currency, const DateTime& from,
                                        const DateTime& to) const {
    double total = 0;
    for (const CashCut& cut : current.lists.cashCuts) {
        if (cut.type == CashCutType::y && from < cut.to && cut.to <= to)
            total += cut.side(currency).withdrawal;
    }
    return roundMoney(total);
}

// Money that shifts declared at opening beyond what the drawer should have held. With a day
// opening of 500, a first shift opened with 700 adds 200; if its cut Y leaves 300 and the next
// opens with 450, that adds 150. Of those 350, funds of 100 added outside shifts explain 100, and
// 250 is returned.
double VeltoStore::shiftFloatsBeyondDay(MoneyCurrency currency) const {
    const bool pesos = currency == MoneyCurrency::mxn;
    const DateTime from = periodStartFor(CashCutType::z);
    std::vector<const CashSession*> shifts;
    for (const CashSession& shift : current.lists.cashSessions) {
        if (from <= shift.openedAt)
            shifts.push_back(&shift);
    }
    if (shifts.empty())
        return 0;
    // Sorts pointers, so the loaded list keeps its own order; the loop below needs the shifts
    // oldest first.
    std::ranges::sort(shifts, {}, &CashSession::openedAt);
    const DateTime firstOpened = shifts.front()->openedAt;
    double fundsBefore = 0;
    double fundsOutsideShifts = 0;
    for (const CashMove& move : current.lists.cashMoves) {
        if (move.kind != CashMoveKind::fund || move.currency != currency || move.createdAt < from)
            continue;
        // Funds from before the first shift raise what that shift should find. Later ones count
        // only without a session id, since those with one belong to a shift.
        if (move.createdAt < firstOpened)
            fundsBefore += move.amount;
        else if (!move.cashSessionId)
            fundsOutsideShifts += move.amount;
    }
    // The drawer each shift opened over: the day's opening for the first, the leftover of the cut Y that
    // closed the one before for the next.
    double held = (pesos ? openingFloatFor(CashCutType::z) : openingUsdFor(CashCutType::z)) + fundsBefore;
    double beyond = 0;
    for (const CashSession* shift : shifts) {
        // Opening with less than was held adds 0 instead of a negative amount, so a shortage in
        // one shift does not hide an excess in another.
        beyond += std::max(0.0, (pesos ? shift->openingMxn : shift->openingUsd) - held);
        const CashCut* closer = firstWithId(current.lists.cashCuts, shift->closingCutId);
        // Without a closing cut, what the drawer held for the next shift is unknown, so the sum
        // stops here.
        if (closer == nullptr)
            break;
        held = closer->side(currency).leftover;
    }
    return roundMoney(std::max(0.0, beyond - fundsOutsideShifts));
}

// A Z needs an admin and every shift closed. X and Y need the user's own open shift as soon as any
// shift exists, open or closed.
bool VeltoStore::canPerformCut(CashCutType type) const {
    const std::vector<CashSession>& shifts = current.lists.cashSessions;
    if (type == CashCutType::z)
        return signedInAdmin() && std::ranges::none_of(shifts, &CashSession::isOpen);
    // Until the first shift is opened the drawer is run without shifts.
    return shifts.empty() ? current.currentUser.has_value() : currentCashSession().has_value();
}

CashCut VeltoStore::performCut(CashCutType type, const CashCount& count,
                               const std::optional<QString>& notes) {
    // canPerformCut would refuse this too, but with the general message; asking first lets the
    // refusal name the admin.
    if (type == CashCutType::z && !signedInAdmin())
        throw StateError(QStringLiteral("El corte Z lo cierra el admin."));
    if (!canPerformCut(type))
        throw StateError(QStringLiteral("No tienes permiso para este corte"));
    // The margin absorbs floating-point remainders: with 100 counted, a withdrawal of 100.0005
    // passes and one of 100.01 is refused.
    if (count.counted < count.withdrawal - 0.001 || count.countedUsd < count.withdrawalUsd - 0.001)
        throw StateError(QStringLiteral("El retiro no puede ser mayor al contado"));
    // The figures are worked out again here from the lists, so what is stored does not depend on a
    // draft shown earlier.
    CashCut cut = draftCut(type, count);
    // A cut X closes nothing, so it may be stored with an unexplained difference.
    if (type != CashCutType::x && cut.hasDifference() && isBlank(notes))
        throw StateError(QStringLiteral("Registra el motivo de la diferencia antes de cerrar el corte"));

    cut.id = newUuid();
    cut.notes = notes;
    // Only a Y closes a shift, and the shift ends at the same instant as the cut. When the drawer
    // is run without shifts this stays empty and the cut is stored alone.
    std::optional<CashSession> closed = type == CashCutType::y ? currentCashSession() : std::nullopt;
    if (closed) {
        closed->closedAt = cut.to;
        closed->closingCutId = cut.id;
    }
    // A cut Y and the shift it closes are stored together, so a shift is never left open after its cut.
    db().transaction([&](quarnel::Transaction& txn) {
        stores.cashCuts.record(cut.id).put(txn, cut.toMap());
        if (closed)
            stores.cashSessions.record(closed->id).put(txn, closed->toMap());
    });
    reload();
    return cut;
}

} // namespace velto
