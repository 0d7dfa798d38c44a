/*
 * Turns a customer's return into a new sale record marked as a return. createReturn checks the
 * user and ticket, has returnLinesFor match and validate the lines, prices the refund, then
 * commits stock, record and outbox entry in one transaction. allocationsToReturn and its helpers
 * choose the lots and serials each line gives back, based on what earlier returns left. Loyalty
 * points are taken back after the commit, and the reload that follows brings the in-memory lists
 * up to date.
 */
#include "core/clock.h"
#include "core/count_text.h"
#include "core/ids.h"
#include "core/rounding.h"
#include "data/returns/return_refund.h"
#include "data/store/velto_store.h"

#include <cmath>

namespace velto {

// Scans the sales list afresh on each call, so the answer follows the latest reload.
ReturnedQty VeltoStore::returnedQtyBySourceLine(const Sale& sale) const {
    return TicketReturns(sale, current.lists.sales).returnedQtyBySourceLine();
}

QSet<QString> VeltoStore::returnedSerialIdsOf(const Sale& sale) const {
    return TicketReturns(sale, current.lists.sales).returnedSerialIds();
}

Sale VeltoStore::createReturn(const Sale& sourceTicket, PaymentMethod refundMethod,
                              const std::vector<SaleLine>& lines) {
    // The caller's ticket may live in the list a reload below replaces.
    const Sale source = sourceTicket;
    const std::optional<AppUser>& user = current.currentUser;
    if (!user || user->role == UserRole::kiosk)
        throw StateError(QStringLiteral("Inicia sesión para registrar una devolución"));
    if (source.voided)
        throw StateError(QStringLiteral("Ticket anulado"));
    if (source.isReturn)
        throw StateError(QStringLiteral("No se puede devolver una devolución"));
    if (lines.empty())
        throw StateError(QStringLiteral("Elige al menos un artículo"));
    // Matching and validation come before the first write, so a refused request uses up no ticket
    // number.
    const std::vector<SaleLine> resolved = returnLinesFor(source, lines);
    // Takes the lines at their ticket prices, because returnRefund applies the paid share itself.
    // Passing lines that already went through atPaidPrices would apply the discount twice.
    const double refund = returnRefund(source, resolved);
    // The ticket's own rate converts the refund, so 10.00 dollars sold at 18.50 come back as
    // 185.00 pesos whatever the rate is today.
    const double refundMxn =
        source.currency == MoneyCurrency::mxn ? refund : roundMoney(source.exchangeRate * refund);

    ensureDefaultWarehouse();
    // The number stays used even when the return then fails.
    StoreSettings& profile = current.settings;
    ++profile.lastTicketNo;
    putSetting(QStringLiteral("last_ticket_no"), QString::number(profile.lastTicketNo));

    const std::optional<CashSession> session = currentCashSession();
    Sale back;
    back.id = newUuid();
    back.createdAt = now();
    back.deviceId = profile.deviceId;
    // Stored at paid prices so that the lines of the return add up to its refund, apart from
    // rounding.
    back.lines = atPaidPrices(source, resolved);
    SalePayment payment;
    payment.method = refundMethod;
    payment.amount = refund;
    payment.currency = source.currency;
    back.payments = {payment};
    back.total = refund;
    back.ticketNo = profile.lastTicketNo;
    back.customerId = source.customerId;
    back.cashSessionId = session ? std::optional(session->id) : std::nullopt;
    back.userId = user->id;
    back.userName = user->name;
    back.currency = source.currency;
    back.exchangeRate = source.exchangeRate;
    back.exchangeBook = source.exchangeBook;
    back.dofRate = source.dofRate;
    back.totalMxn = refundMxn;
    back.ticketPrintStatus = TicketPrintStatus::skipped;
    // This flag and the original sale's id are what TicketReturns looks for; without both, later
    // returns of the ticket would not count this one.
    back.isReturn = true;
    back.originalSaleId = source.id;

    try {
        // Stock, return record and outbox entry share one transaction, so the return is not queued
        // for sync without its stock movements.
        db().transaction([&](quarnel::Transaction& txn) {
            for (const SaleLine& line : back.lines)
                restoreStock(line, txn, StockMovementType::saleReturn, back.id);
            const quarnel::Map map = back.toMap();
            stores.sales.record(back.id).put(txn, map);
            putOutboxInTxn(txn, back.createdAt, back.id, QStringLiteral("return-") + back.id, map,
                           QStringLiteral("sale.return"));
        });
    } catch (...) {
        // Reads the state again before passing the error on, so memory does not keep anything the
        // failed transaction left behind.
        reload();
        throw;
    }
    // Comes after the commit, so a failed return costs the customer no points, and before the
    // reload, so the new balance is picked up.
    takeBackReturnPoints(source, refundMxn);
    reload();
    trySyncOutbox();
    return back;
}

// Works in two passes: the first validates the whole request, the second builds the lines. Both
// start from the same tally and add the same quantities in the same order, so they resolve each
// line to the same position.
std::vector<SaleLine> VeltoStore::returnLinesFor(const Sale& source,
                                                 const std::vector<SaleLine>& requested) const {
    const TicketReturns returns(source, current.lists.sales);
    const ReturnedQty returned = returns.returnedQtyBySourceLine();
    const QSet<QString> returnedSerials = returns.returnedSerialIds();

    // Grows with each accepted line, so lines of one request compete for the same units. With 3
    // sold, two request lines of 2 naming that position fail at the second, as only 1 is left.
    ReturnedQty running = returned;
    for (const SaleLine& line : requested) {
        if (line.qty <= 0)
            throw StateError(QStringLiteral("Cantidad inválida para ") + line.name);
        const auto index = returns.resolveSourceLineIndex(line, running);
        if (!index) {
            throw StateError(QStringLiteral("Cantidad inválida para ") + line.name +
                             QStringLiteral(": supera lo vendido en esa línea."));
        }
        const SaleLine& sold = source.lines[*index];
        // Needed only when a position was given, since matching without one already compares
        // articles.
        if (line.sourceLineIndex && sold.itemId != line.itemId)
            throw StateError(QStringLiteral("La línea de devolución no coincide con el ticket."));
        // Matters for a line that names its position, because that path of resolveSourceLineIndex
        // does not compare lots. A lot missing on either side is accepted.
        if (line.lotId && sold.lotId && *line.lotId != *sold.lotId)
            throw StateError(QStringLiteral("El lote de devolución no coincide con la línea."));
        running[*index] += line.qty;
        const CatalogItem* item = itemById(line.itemId);
        if (!item || item->stockMode != StockMode::serial)
            continue;
        // Quantities are doubles, so the number of serials to expect is the nearest whole number:
        // 2.0 asks for two.
        const auto count = std::llround(line.qty);
        if (line.serialIds.size() != count) {
            throw StateError(QStringLiteral("Selecciona exactamente ") +
                             countText(count, u"serie", u"series") + QStringLiteral(" de ") + line.name +
                             u'.');
        }
        for (const QString& serialId : line.serialIds) {
            if (!sold.serialIds.contains(serialId))
                throw StateError(QStringLiteral("La serie no pertenece a la línea original."));
            // The serials come from the ticket's live returns, so voiding is not the only thing
            // that matters: a serial is refused as soon as one return that still stands lists it.
            if (returnedSerials.contains(serialId))
                throw StateError(QStringLiteral("La serie ya fue devuelta."));
        }
    }

    // Back to the state before this request, or the second pass would count each line twice.
    running = returned;
    std::vector<SaleLine> built;
    for (const SaleLine& line : requested) {
        const auto index = returns.resolveSourceLineIndex(line, running);
        if (!index)
            throw StateError(QStringLiteral("No se pudo emparejar la línea de ") + line.name +
                             QStringLiteral("."));
        const SaleLine& sold = source.lines[*index];
        running[*index] += line.qty;
        SaleLine back = line;
        // Storing the resolved position lets later tallies charge this return to the exact line
        // instead of guessing by article.
        back.sourceLineIndex = *index;
        back.lotAllocations = allocationsToReturn(returns, line, sold, *index, returned);
        // The line's own lot is the first piece that names one. Pieces without a lot are skipped,
        // and if none has one, the requested lot is used, then the sold line's.
        const auto firstLot = std::ranges::find_if(
            back.lotAllocations, [](const LotAllocation& piece) { return !piece.lotId.isEmpty(); });
        back.lotId = firstLot != back.lotAllocations.end() ? std::optional(firstLot->lotId)
                                                           : (line.lotId ? line.lotId : sold.lotId);
        // For a line made of several articles, the serials follow from the pieces going back and
        // replace whatever the request carried.
        if (back.recordsArticlePieces())
            back.serialIds = serialsOfPieces(back, sold, returnedSerials);
        built.push_back(std::move(back));
    }
    return built;
}

// Picks what goes back to stock by the kind of line. Composed lines return a share of every
// article they took, lot-tracked articles return their newest remaining pieces, and other articles
// keep the allocations of the request.
std::vector<LotAllocation> VeltoStore::allocationsToReturn(const TicketReturns& returns,
                                                           const SaleLine& requested, const SaleLine& line,
                                                           qsizetype index,
                                                           const ReturnedQty& returned) const {
    const CatalogItem* item = itemById(requested.itemId);
    // What the sold line recorded counts as well as the catalogue, so a line stays composed even
    // if its article was since changed or removed.
    const bool composed =
        line.recordsArticlePieces() || (item && (item->kind == ItemKind::bundle ||
                                                 item->sellFulfillment == SellFulfillmentMode::makeToOrder));
    if (!composed && (!item || item->stockMode != StockMode::lot))
        return requested.lotAllocations;
    const std::vector<LotAllocation> remaining = returns.remainingLotAllocations(line, index);
    if (composed) {
        const auto found = returned.find(index);
        const double left = line.qty - (found != returned.end() ? found->second : 0.0);
        // The share is measured against what was left before this request, because the remaining
        // pieces are too. Of 4 sold with 1 returned, a request for 2 takes 2/3 of the remaining
        // pieces; returning all 3 takes everything.
        return piecesInShare(remaining, left > 0 ? std::min(1.0, requested.qty / left) : 0.0);
    }
    if (!remaining.empty())
        return takeAllocationsLifo(remaining, requested.qty);
    // With no remaining pieces to draw on, the whole quantity goes to one lot, the requested one
    // before the sold line's.
    const std::optional<QString> lotId = requested.lotId ? requested.lotId : line.lotId;
    if (!lotId)
        return requested.lotAllocations;
    LotAllocation whole;
    whole.lotId = *lotId;
    whole.qty = requested.qty;
    return {whole};
}

// Pieces are grouped by article and the share is applied to each group's total. If an article
// holds 6 and the share is 2/3, 4 units go back, taken from its last pieces first.
std::vector<LotAllocation> VeltoStore::piecesInShare(const std::vector<LotAllocation>& pieces,
                                                     double share) const {
    // Articles are never mixed: each gives back its own share, the newest pieces first.
    const auto articleOf = [this](const LotAllocation& piece) {
        const CatalogItem* article = pieceArticle(piece);
        // A piece whose article cannot be found still needs a group key, so its recorded article
        // id is used, or its lot id if it has none.
        return article ? article->id : piece.itemId.value_or(piece.lotId);
    };
    // A vector keeps the articles in order of first appearance, which makes the order of the
    // result predictable.
    std::vector<QString> articles;
    for (const LotAllocation& piece : pieces) {
        const QString id = articleOf(piece);
        if (std::ranges::find(articles, id) == articles.end())
            articles.push_back(id);
    }
    std::vector<LotAllocation> taken;
    for (const QString& id : articles) {
        std::vector<LotAllocation> ofArticle;
        double held = 0;
        for (const LotAllocation& piece : pieces) {
            if (articleOf(piece) != id)
                continue;
            ofArticle.push_back(piece);
            held += piece.qty;
        }
        std::ranges::move(takeAllocationsLifo(ofArticle, roundQuantity(held * share)),
                          std::back_inserter(taken));
    }
    return taken;
}

// Starts from the sold serials that no live return has taken back, then asks for as many per piece
// as its rounded quantity. Pieces of articles without serial tracking add nothing.
QStringList VeltoStore::serialsOfPieces(const SaleLine& back, const SaleLine& sold,
                                        const QSet<QString>& returnedSerials) const {
    QStringList left;
    for (const QString& id : sold.serialIds) {
        if (!returnedSerials.contains(id))
            left.append(id);
    }
    QStringList serials;
    for (const LotAllocation& piece : back.lotAllocations) {
        const CatalogItem* article = pieceArticle(piece);
        if (article && article->stockMode == StockMode::serial)
            serials += takeSerialsOf(left, article->id, std::llround(piece.qty));
    }
    return serials;
}

void VeltoStore::takeBackReturnPoints(const Sale& source, double refundMxn) {
    const StoreSettings& profile = current.settings;
    if (!profile.loyaltyEnabled || !source.customerId || refundMxn <= 0 || !customerById(source.customerId))
        return;
    // Rounds down to whole points: 185 pesos at 10 pesos per point takes back 18. A refund worth
    // less than one point changes nothing.
    const auto points = qint64(std::floor(refundMxn / double(profile.loyaltyPesosPerPoint)));
    if (points <= 0)
        return;
    // Works on the stored customer rather than the one in memory, so the write builds on the
    // balance the database holds now.
    const auto stored = stores.customers.record(*source.customerId).get(db());
    if (!stored)
        return;
    Customer customer = Customer::fromMap(*stored, now());
    // The balance stops at zero: a customer with 5 points who owes back 18 ends with 0, not a
    // negative balance.
    customer.loyaltyPoints = std::clamp(customer.loyaltyPoints - points, qint64(0), qint64(1) << 31);
    stores.customers.record(customer.id).put(db(), customer.toMap());
}

} // namespace velto
