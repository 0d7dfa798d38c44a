/*
 * Maps each article id to the positions of its catalogue entry, balances, lots and serials, so
 * reading one article's stock needs no scan of the lists. SteppedStockIndexBuild fills a separate
 * index over one or more calls to step, and take moves the result in; rebuild does both at once.
 * Positions hold only while the lists keep their order, and an appended balance must be reported
 * through balanceAppended.
 */
#include "data/stock/stock_index.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace velto {

// The reference holds only until the next call, which may add an article and move the others.
StockIndex::Article& StockIndex::entryFor(const QString& itemId) {
    const auto found = byId.constFind(itemId);
    if (found != byId.cend())
        return articles[*found];
    byId.insert(itemId, articles.size());
    // The key is the address of the id's text. Article::id shares that text through QString's
    // implicit sharing, so the address stays taken while the entry lives.
    bySharedId.insert(itemId.constData(), articles.size());
    return articles.emplace_back(Article{.id = itemId});
}

void StockIndex::rebuild(const StoreLists& lists) {
    SteppedStockIndexBuild build(lists, *this);
    build.step(lists, std::numeric_limits<std::size_t>::max());
    take(std::move(build));
}

void StockIndex::take(SteppedStockIndexBuild&& build) {
    // The move overwrites the count with the built index's own, so the current one is read first
    // and raised by one.
    const std::size_t changed = changes + 1;
    *this = std::move(build.index);
    changes = changed;
}

SteppedStockIndexBuild::SteppedStockIndexBuild(const StoreLists& lists, const StockIndex& current)
    : basedOn(current.changes) {
    index.articles.reserve(lists.items.size());
    index.byId.reserve(static_cast<qsizetype>(lists.items.size()));
    index.bySharedId.reserve(static_cast<qsizetype>(lists.items.size()));
}

template <typename Add>
bool SteppedStockIndexBuild::indexList(std::size_t size, std::size_t& count, Add add) {
    // The subtraction is unsigned, so a list must not shrink below next between steps. With 10
    // entries, next at 0 and a count of 4, this adds entries 0 to 3, leaves count at 0 and returns
    // false.
    const std::size_t end = next + std::min(count, size - next);
    count -= end - next;
    for (; next < end; ++next)
        add(next);
    if (next < size)
        return false;
    ++list;
    next = 0;
    return true;
}

bool SteppedStockIndexBuild::step(const StoreLists& lists, std::size_t count) {
    // A list other than the current one passes as done: earlier ones are, and && reaches later
    // ones only after the current one finishes. With list at 2, the first two calls pass straight
    // through and lots resume at next.
    const auto indexed = [&](int which, std::size_t size, auto add) {
        return list != which || indexList(size, count, add);
    };
    return indexed(0, lists.items.size(),
                   [&](std::size_t i) {
                       StockIndex::Article& article = index.entryFor(lists.items[i].id);
                       if (!article.item)
                           article.item = i;
                   }) &&
           indexed(
               1, lists.stockBalances.size(),
               [&](std::size_t i) { index.entryFor(lists.stockBalances[i].itemId).balances.push_back(i); }) &&
           indexed(2, lists.stockLots.size(),
                   [&](std::size_t i) { index.entryFor(lists.stockLots[i].itemId).lots.push_back(i); }) &&
           indexed(3, lists.stockSerials.size(),
                   [&](std::size_t i) { index.entryFor(lists.stockSerials[i].itemId).serials.push_back(i); });
}

// Must be called once after each appended balance, as only the last one is indexed.
void StockIndex::balanceAppended(const StoreLists& lists) {
    ++changes;
    const std::size_t position = lists.stockBalances.size() - 1;
    entryFor(lists.stockBalances[position].itemId).balances.push_back(position);
}

const StockIndex::Article* StockIndex::find(const QString& itemId) const {
    // The same text at the same place with the same length is the same id: the index keeps that text
    // alive, so nothing else can have taken its place.
    const auto shared = bySharedId.constFind(itemId.constData());
    if (shared != bySharedId.cend() && articles[*shared].id.size() == itemId.size())
        return &articles[*shared];
    // An equal id held in another buffer misses the lookup by address and is found by its text.
    const auto found = byId.constFind(itemId);
    return found != byId.cend() ? &articles[*found] : nullptr;
}

const StockIndex::Article* StockIndex::findListed(const CatalogItem& item,
                                                  const std::vector<CatalogItem>& items) const {
    const CatalogItem* first = items.data();
    // std::less and std::less_equal order unrelated pointers consistently, which the built-in
    // operators do not promise, so an item from outside the list can be tested too.
    if (std::less_equal<>{}(first, &item) && std::less<>{}(&item, first + items.size())) {
        // Articles are indexed in list order, so an article whose place held it then sits at that place;
        // its id's text, which the index keeps alive, tells it is still the same one.
        const auto place = std::size_t(&item - first);
        if (place < articles.size() && articles[place].item == place &&
            articles[place].id.constData() == item.id.constData())
            return &articles[place];
    }
    return find(item.id);
}

StockIndex::Records StockIndex::recordsIn(const Article* article) {
    if (!article)
        return {};
    // The spans view the index's own data, so they must not be kept past its next change.
    return {.balances = article->balances, .lots = article->lots, .serials = article->serials};
}

StockIndex::Records StockIndex::recordsOf(const CatalogItem& item,
                                          const std::vector<CatalogItem>& items) const {
    return recordsIn(findListed(item, items));
}

std::optional<std::size_t> StockIndex::itemPosition(const QString& itemId) const {
    const Article* article = find(itemId);
    // Empty for an unknown id, and also for one known only from balances, lots or serials.
    return article ? article->item : std::nullopt;
}

std::span<const std::size_t> StockIndex::balancesOf(const QString& itemId) const {
    return recordsIn(find(itemId)).balances;
}

std::span<const std::size_t> StockIndex::lotsOf(const QString& itemId) const {
    return recordsIn(find(itemId)).lots;
}

std::span<const std::size_t> StockIndex::serialsOf(const QString& itemId) const {
    return recordsIn(find(itemId)).serials;
}

} // namespace velto
