/*
 * Cuts a period out of the sales list with binary searches.
 */
#include "data/sales/tickets_between.h"

#include <algorithm>

namespace velto {

std::span<const Sale> ticketsBetween(const NewestFirst<Sale>& sales, const DateTime& from,
                                     const std::optional<DateTime>& to) {
    const std::vector<Sale>& oldestFirst = sales.oldestFirst();
    const auto first = std::ranges::lower_bound(oldestFirst, from, {}, &Sale::createdAt);
    // Searching from first means a `to` before `from` gives an empty span, not a reversed one.
    const auto last = to ? std::ranges::lower_bound(first, oldestFirst.end(), *to, {}, &Sale::createdAt)
                         : oldestFirst.end();
    return {first, last};
}

} // namespace velto
