/*
 * Answers which positions in the store's lists belong to an article, through hashes keyed by
 * article id. A rebuild reads the lists in full, and an appended balance adds one position without
 * a rebuild. Only positions are held, so they are right just as long as the lists keep their
 * order.
 */
#include "data/stock_index.h"

namespace velto {

template <typename Record> StockIndex::Positions StockIndex::byItem(const std::vector<Record>& records) {
    Positions positions;
    for (std::size_t i = 0; i < records.size(); ++i)
        positions[records[i].itemId].push_back(i);
    return positions;
}

void StockIndex::rebuild(const StoreLists& lists) {
    items.clear();
    items.reserve(static_cast<qsizetype>(lists.items.size()));
    for (std::size_t i = 0; i < lists.items.size(); ++i) {
        // With a repeated id the first position wins: the same id at 2 and 5 gives 2.
        if (!items.contains(lists.items[i].id))
            items.insert(lists.items[i].id, i);
    }
    balances = byItem(lists.stockBalances);
    lots = byItem(lists.stockLots);
    serials = byItem(lists.stockSerials);
}

void StockIndex::balanceAppended(const StoreLists& lists) {
    // Call it after each single append: only the last position is added, and an empty list would
    // make the subtraction wrap around.
    const std::size_t position = lists.stockBalances.size() - 1;
    balances[lists.stockBalances[position].itemId].push_back(position);
}

std::optional<std::size_t> StockIndex::itemPosition(const QString& itemId) const {
    const auto found = items.constFind(itemId);
    return found != items.cend() ? std::optional(*found) : std::nullopt;
}

// The span looks into the hash's own vector, so it must not be kept across a rebuild or an
// appended balance.
std::span<const std::size_t> StockIndex::positionsOf(const Positions& positions, const QString& itemId) {
    const auto found = positions.constFind(itemId);
    return found != positions.cend() ? std::span<const std::size_t>(*found) : std::span<const std::size_t>();
}

std::span<const std::size_t> StockIndex::balancesOf(const QString& itemId) const {
    return positionsOf(balances, itemId);
}

std::span<const std::size_t> StockIndex::lotsOf(const QString& itemId) const {
    return positionsOf(lots, itemId);
}

std::span<const std::size_t> StockIndex::serialsOf(const QString& itemId) const {
    return positionsOf(serials, itemId);
}

} // namespace velto
