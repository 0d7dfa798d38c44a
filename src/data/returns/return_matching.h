#pragma once

#include "core/newest_first.h"
#include "domain/models/sales/sale.h"

#include <QSet>
#include <map>
#include <optional>
#include <vector>

namespace velto {

// Quantity already returned per line of a ticket, by the line's position.
using ReturnedQty = std::map<qsizetype, double>;

// What the live returns of one ticket (returns not voided) took back from it.
class TicketReturns {
public:
    TicketReturns(const Sale& source, const NewestFirst<Sale>& sales);

    bool any() const { return !returns.empty(); }
    // Lines returned without a usable position count against the ticket's lines of their article,
    // in order.
    ReturnedQty returnedQtyBySourceLine() const;
    QSet<QString> returnedSerialIds() const;
    // The line's allocations that the live returns have not put back yet, in the line's order.
    std::vector<LotAllocation> remainingLotAllocations(const SaleLine& line, qsizetype index) const;
    // The position of the ticket's line a requested return line takes from, given what is returned
    // so far; none when no line can take its quantity.
    std::optional<qsizetype> resolveSourceLineIndex(const SaleLine& requested,
                                                    const ReturnedQty& running) const;

private:
    bool namesLine(const SaleLine& returned) const;
    bool returnsLine(const SaleLine& returned, const SaleLine& line, qsizetype index) const;

    const Sale& source;
    std::vector<const Sale*> returns;
};

// Whether two lines' lots agree: either has none, or they are the same.
bool lotsAgree(const std::optional<QString>& a, const std::optional<QString>& b);

// Up to `qty` of the allocations, the last ones first, each rounded to cents; kept in the given order.
std::vector<LotAllocation> takeAllocationsLifo(const std::vector<LotAllocation>& allocations, double qty);

} // namespace velto
