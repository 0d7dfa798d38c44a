/*
 * Works out what a ticket's live returns already took back and which of its lines a new return
 * line can draw on. The constructor gathers the returns once, and the quantity, serial and
 * allocation queries walk that list. resolveSourceLineIndex relies instead on the tally its caller
 * passes, so several lines of one request can be checked together. The object keeps a reference to
 * the ticket and pointers into the sales list, so both must outlive it and the list must not
 * change meanwhile.
 */
#include "data/returns/return_matching.h"

#include "core/rounding.h"

#include <algorithm>
#include <ranges>

namespace velto {

namespace {

double valueOr0(const ReturnedQty& quantities, qsizetype index) {
    const auto found = quantities.find(index);
    return found != quantities.end() ? found->second : 0.0;
}

} // namespace

bool lotsAgree(const std::optional<QString>& a, const std::optional<QString>& b) {
    return !a || !b || *a == *b;
}

TicketReturns::TicketReturns(const Sale& source, const NewestFirst<Sale>& sales)
    : source(source) {
    for (const Sale& sale : sales) {
        if (sale.isReturn && !sale.voided && sale.originalSaleId == source.id)
            returns.push_back(&sale);
    }
}

// The range test must pass before the position is used on the ticket's lines. A line that fails it
// is matched by article instead.
bool TicketReturns::namesLine(const SaleLine& returned) const {
    return returned.sourceLineIndex && *returned.sourceLineIndex >= 0 &&
           *returned.sourceLineIndex < qsizetype(source.lines.size());
}

bool TicketReturns::returnsLine(const SaleLine& returned, const SaleLine& line, qsizetype index) const {
    // A stated position decides alone, even if the article and lot would also fit another line.
    if (returned.sourceLineIndex)
        return *returned.sourceLineIndex == index;
    return returned.itemId == line.itemId && lotsAgree(returned.lotId, line.lotId);
}

ReturnedQty TicketReturns::returnedQtyBySourceLine() const {
    ReturnedQty byIndex;
    std::map<QString, double> byItem;
    for (const Sale* sale : returns) {
        for (const SaleLine& line : sale->lines) {
            if (namesLine(line))
                byIndex[*line.sourceLineIndex] += line.qty;
            else
                byItem[line.itemId] += line.qty;
        }
    }
    // Runs after all positioned returns are counted, so that it fills only what they left. With
    // lines of 2 and 3 units of one article and 4 units returned without a position, the first
    // line gets 2 and the second 2.
    for (qsizetype j = 0; j < qsizetype(source.lines.size()); ++j) {
        const SaleLine& line = source.lines[j];
        const auto pending = byItem.find(line.itemId);
        if (pending == byItem.end() || pending->second <= 0)
            continue;
        const double unreturned = line.qty - valueOr0(byIndex, j);
        if (unreturned <= 0.001)
            continue;
        const double moved = std::min(pending->second, unreturned);
        pending->second -= moved;
        byIndex[j] += moved;
    }
    return byIndex;
}

QSet<QString> TicketReturns::returnedSerialIds() const {
    QSet<QString> serials;
    for (const Sale* sale : returns) {
        for (const SaleLine& line : sale->lines)
            serials.unite(QSet<QString>(line.serialIds.begin(), line.serialIds.end()));
    }
    return serials;
}

// Starts from a copy of the line's pieces and subtracts each matching returned piece, so 5 drawn
// with 2 put back leaves 3. Lot, article and warehouse must all match, as one lot may appear in
// several pieces.
std::vector<LotAllocation> TicketReturns::remainingLotAllocations(const SaleLine& line,
                                                                  qsizetype index) const {
    std::vector<LotAllocation> remaining = line.lotAllocations;
    for (const Sale* sale : returns) {
        for (const SaleLine& returned : sale->lines) {
            if (!returnsLine(returned, line, index))
                continue;
            for (const LotAllocation& back : returned.lotAllocations) {
                const auto entry = std::ranges::find_if(remaining, [&](const LotAllocation& each) {
                    return each.lotId == back.lotId && each.itemId == back.itemId &&
                           each.warehouseId == back.warehouseId;
                });
                if (entry == remaining.end())
                    continue;
                entry->qty = roundMoney(entry->qty - back.qty);
                // Erasing invalidates the iterator, which is why the search starts anew for each
                // returned piece.
                if (entry->qty <= 0.0001)
                    remaining.erase(entry);
            }
        }
    }
    return remaining;
}

std::optional<qsizetype> TicketReturns::resolveSourceLineIndex(const SaleLine& requested,
                                                               const ReturnedQty& running) const {
    // With 3 sold and 2 already running, a request for 1 fits and one for 2 does not. The small
    // margin absorbs floating-point error.
    const auto fits = [&](qsizetype k) {
        return requested.qty <= source.lines[k].qty - valueOr0(running, k) + 0.001;
    };
    if (namesLine(requested)) {
        const qsizetype index = *requested.sourceLineIndex;
        // A named line that is too small gives none; other lines of the same article are not
        // tried.
        return fits(index) ? std::optional(index) : std::nullopt;
    }
    for (qsizetype k = 0; k < qsizetype(source.lines.size()); ++k) {
        const SaleLine& line = source.lines[k];
        if (line.itemId == requested.itemId && lotsAgree(requested.lotId, line.lotId) && fits(k))
            return k;
    }
    return std::nullopt;
}

// From pieces A 2 and B 3, a quantity of 4 takes B 3 and then A 1, and the result reads A 1, B 3.
// If the pieces hold less than the quantity, the result is simply smaller.
std::vector<LotAllocation> takeAllocationsLifo(const std::vector<LotAllocation>& allocations, double qty) {
    if (qty <= 0)
        return {};
    std::vector<LotAllocation> taken;
    double rest = qty;
    for (const LotAllocation& allocation : std::views::reverse(allocations)) {
        if (rest <= 0.0001)
            break;
        const double take = std::min(allocation.qty, rest);
        if (take <= 0)
            continue;
        LotAllocation copy = allocation;
        copy.qty = roundMoney(take);
        // Inserting at the front undoes the reversed walk.
        taken.insert(taken.begin(), copy);
        rest = roundMoney(rest - take);
    }
    return taken;
}

} // namespace velto
