#include "data/stock/stock_index.h"

namespace velto {

StockIndex::Article& StockIndex::entryFor(const QString& itemId) {
    const auto found = byId.constFind(itemId);
    if (found != byId.cend())
        return articles[*found];
    byId.insert(itemId, articles.size());
    bySharedId.insert(itemId.constData(), articles.size());
    return articles.emplace_back(Article{.id = itemId});
}

void StockIndex::rebuild(const StoreLists& lists) {
    articles.clear();
    byId.clear();
    bySharedId.clear();
    articles.reserve(lists.items.size());
    byId.reserve(static_cast<qsizetype>(lists.items.size()));
    bySharedId.reserve(static_cast<qsizetype>(lists.items.size()));
    for (std::size_t i = 0; i < lists.items.size(); ++i) {
        Article& article = entryFor(lists.items[i].id);
        if (!article.item)
            article.item = i;
    }
    for (std::size_t i = 0; i < lists.stockBalances.size(); ++i)
        entryFor(lists.stockBalances[i].itemId).balances.push_back(i);
    for (std::size_t i = 0; i < lists.stockLots.size(); ++i)
        entryFor(lists.stockLots[i].itemId).lots.push_back(i);
    for (std::size_t i = 0; i < lists.stockSerials.size(); ++i)
        entryFor(lists.stockSerials[i].itemId).serials.push_back(i);
}

void StockIndex::balanceAppended(const StoreLists& lists) {
    const std::size_t position = lists.stockBalances.size() - 1;
    entryFor(lists.stockBalances[position].itemId).balances.push_back(position);
}

const StockIndex::Article* StockIndex::find(const QString& itemId) const {
    // The same text at the same place with the same length is the same id: the index keeps that text
    // alive, so nothing else can have taken its place.
    const auto shared = bySharedId.constFind(itemId.constData());
    if (shared != bySharedId.cend() && articles[*shared].id.size() == itemId.size())
        return &articles[*shared];
    const auto found = byId.constFind(itemId);
    return found != byId.cend() ? &articles[*found] : nullptr;
}

std::optional<std::size_t> StockIndex::itemPosition(const QString& itemId) const {
    const Article* article = find(itemId);
    return article ? article->item : std::nullopt;
}

std::span<const std::size_t> StockIndex::balancesOf(const QString& itemId) const {
    const Article* article = find(itemId);
    return article ? std::span<const std::size_t>(article->balances) : std::span<const std::size_t>();
}

std::span<const std::size_t> StockIndex::lotsOf(const QString& itemId) const {
    const Article* article = find(itemId);
    return article ? std::span<const std::size_t>(article->lots) : std::span<const std::size_t>();
}

std::span<const std::size_t> StockIndex::serialsOf(const QString& itemId) const {
    const Article* article = find(itemId);
    return article ? std::span<const std::size_t>(article->serials) : std::span<const std::size_t>();
}

} // namespace velto
