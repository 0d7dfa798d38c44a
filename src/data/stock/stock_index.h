#pragma once

#include "data/store/store_state.h"

#include <QHash>
#include <QVarLengthArray>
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
    struct Article {
        // Holds the text the lists hold, so that text stays in place while the index lives.
        QString id{};
        std::optional<std::size_t> item{};
        // Most articles have a few records: kept inline, reading them costs no further memory fetch.
        QVarLengthArray<std::size_t, 2> balances{};
        QVarLengthArray<std::size_t, 4> lots{};
        QVarLengthArray<std::size_t, 2> serials{};
    };

    const Article* find(const QString& itemId) const;
    Article& entryFor(const QString& itemId);

    std::vector<Article> articles;
    QHash<QString, std::size_t> byId;
    // The grid asks with copies of the listed articles, which share their id's text: found by where
    // that text lies, the id is not hashed character by character on every question.
    QHash<const QChar*, std::size_t> bySharedId;
};

} // namespace velto
