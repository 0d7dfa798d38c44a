#pragma once

#include "data/store/store_state.h"

#include <QHash>
#include <QVarLengthArray>
#include <span>
#include <vector>

namespace velto {

class SteppedStockIndexBuild;

// Positions of each article's records in the store's lists, so a stock question reads only the
// records of its article. Rebuilt whenever one of those lists is replaced; the ledger reports the
// balances it appends.
class StockIndex {
public:
    void rebuild(const StoreLists& lists);
    // Takes the index a stepped build made.
    void take(SteppedStockIndexBuild&& build);
    void balanceAppended(const StoreLists& lists);

    // Position in `items` of the first article with that id.
    std::optional<std::size_t> itemPosition(const QString& itemId) const;
    // Positions in list order; empty when the article has none.
    std::span<const std::size_t> balancesOf(const QString& itemId) const;
    std::span<const std::size_t> lotsOf(const QString& itemId) const;
    std::span<const std::size_t> serialsOf(const QString& itemId) const;

    // An article's records, positions in list order.
    struct Records {
        std::span<const std::size_t> balances;
        std::span<const std::size_t> lots;
        std::span<const std::size_t> serials;
    };
    // The records of an article of `items`, the listed articles: one held there at the place the index
    // last saw it is found by that place, without a lookup of its id, which a walk over the whole
    // catalogue would pay for every article.
    Records recordsOf(const CatalogItem& item, const std::vector<CatalogItem>& items) const;

private:
    friend class SteppedStockIndexBuild;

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
    const Article* findListed(const CatalogItem& item, const std::vector<CatalogItem>& items) const;
    static Records recordsIn(const Article* article);
    Article& entryFor(const QString& itemId);

    // Counts the rebuilds and appends: lists indexed before a change may have moved since.
    std::size_t changes = 0;
    std::vector<Article> articles;
    QHash<QString, std::size_t> byId;
    // The grid asks with copies of the listed articles, which share their id's text: found by where
    // that text lies, the id is not hashed character by character on every question.
    QHash<const QChar*, std::size_t> bySharedId;
};

// A rebuild of the index spread over calls, so a large business's rebuild never holds the window: each
// call indexes a bounded number more records of the lists.
class SteppedStockIndexBuild {
public:
    SteppedStockIndexBuild(const StoreLists& lists, const StockIndex& current);

    // Whether the lists changed since the build began, as the current index heard: it must begin again.
    bool outdatedBy(const StockIndex& current) const { return current.changes != basedOn; }
    // Indexes up to `count` more records; true once every record is.
    bool step(const StoreLists& lists, std::size_t count);

private:
    friend class StockIndex;

    // Indexes the records of one list from `next` on, up to `count` of them; true once its last is.
    template <typename Add> bool indexList(std::size_t size, std::size_t& count, Add add);

    StockIndex index;
    std::size_t basedOn;
    // The list being indexed (articles, balances, lots, serials) and its next position.
    int list = 0;
    std::size_t next = 0;
};

} // namespace velto
