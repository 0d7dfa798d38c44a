#pragma once

#include "data/store_state.h"

#include <QHash>
#include <span>
#include <vector>

namespace velto {

// Positions of each article's records in the store's lists, so a stock question reads only the
// records of its article. Rebuilt whenever one of those lists is replaced; the ledger reports the
// balances it appends.
class StockIndex {
public:
    void rebuild(const StoreLists& lists);
    void balanceAppended(const StoreLists& lists);

    // Position in `items` of the first article with that id.
    std::optional<std::size_t> itemPosition(const QString& itemId) const;
    // Positions in list order; empty when the article has none.
    std::span<const std::size_t> balancesOf(const QString& itemId) const;
    std::span<const std::size_t> lotsOf(const QString& itemId) const;
    std::span<const std::size_t> serialsOf(const QString& itemId) const;

private:
    using Positions = QHash<QString, std::vector<std::size_t>>;

    static std::span<const std::size_t> positionsOf(const Positions& positions, const QString& itemId);
    template <typename Record> static Positions byItem(const std::vector<Record>& records);

    QHash<QString, std::size_t> items;
    Positions balances;
    Positions lots;
    Positions serials;
};

} // namespace velto
