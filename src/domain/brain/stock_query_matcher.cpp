/*
 * Finds catalogue articles and a warehouse from free text by comparing normalised strings. For
 * articles, the text becomes SearchTerms once, then each active item is read into one shared
 * ItemTexts buffer and scored; the scores are sorted and those close to the best are returned.
 * Warehouses get no score: the first match in list order wins. Article results are pointers into
 * the caller's items, which must outlive them.
 */
#include "domain/brain/stock_query_matcher.h"

#include "domain/brain/search_text.h"

#include <algorithm>

namespace velto {

namespace {

struct ScoredItem {
    const CatalogItem* item;
    int score;
};

// What the question is compared with: the text, its singular and its words of two letters or more.
struct SearchTerms {
    QString text;
    QString singular;
    QStringList tokens;
    // Holds one entry for each token, at the same index, because everyTokenIn reads both lists
    // with one counter.
    QStringList tokenSingulars;

    bool equals(const QString& value) const { return value == text || value == singular; }
    bool containedIn(const QString& value) const { return value.contains(text) || value.contains(singular); }
};

SearchTerms searchTermsOf(const QString& text) {
    SearchTerms terms{.text = normalizeSearchText(text), .singular = {}, .tokens = {}, .tokenSingulars = {}};
    terms.singular = singularizeEs(terms.text);
    for (const QString& part : terms.text.split(u' ')) {
        if (part.size() > 1) {
            terms.tokens.append(part);
            terms.tokenSingulars.append(singularizeEs(part));
        }
    }
    return terms;
}

bool everyTokenIn(const SearchTerms& terms, const QString& name) {
    // With no tokens the loop would find nothing missing and report a match, so a one-letter text
    // is refused here.
    if (terms.tokens.isEmpty())
        return false;
    for (qsizetype i = 0; i < terms.tokens.size(); ++i) {
        if (!name.contains(terms.tokens[i]) && !name.contains(terms.tokenSingulars[i]))
            return false;
    }
    return true;
}

// The normalised texts of the article being scored; their storage is reused from article to article.
struct ItemTexts {
    QString name;
    QString sku;
    std::vector<QString> aliases;

    void read(const CatalogItem& item) {
        normalizeSearchTextInto(item.name, name);
        normalizeSearchTextInto(item.sku, sku);
        const qsizetype count = item.replenishment.aliases.size();
        // The vector only grows: after an article with three aliases, one with a single alias
        // leaves two old strings behind, and aliasCount keeps them out of itemAliases().
        if (aliases.size() < std::size_t(count))
            aliases.resize(std::size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            normalizeSearchTextInto(item.replenishment.aliases[i], aliases[std::size_t(i)]);
        aliasCount = std::size_t(count);
    }
    std::span<const QString> itemAliases() const { return {aliases.data(), aliasCount}; }

private:
    std::size_t aliasCount = 0;
};

// Tests run from the strongest match to the weakest and the first that holds sets the score, so
// their order must follow the numbers. Zero means no match.
int scoreOf(const ItemTexts& texts, const SearchTerms& terms) {
    const std::span<const QString> aliases = texts.itemAliases();
    if (terms.equals(texts.sku))
        return 1000;
    if (terms.equals(texts.name))
        return 900;
    if (std::ranges::any_of(aliases, [&terms](const QString& alias) { return terms.equals(alias); }))
        return 850;
    if (terms.containedIn(texts.name))
        return 600;
    if (terms.containedIn(texts.sku))
        return 500;
    if (std::ranges::any_of(aliases, [&terms](const QString& alias) {
            return terms.containedIn(alias) || singularizeEs(alias) == terms.singular;
        }))
        return 450;
    // Accepts the words in any order and with others between them: "arroz blanco" finds "arroz
    // extra blanco".
    if (everyTokenIn(terms, texts.name))
        return 400;
    return 0;
}

} // namespace

std::vector<const CatalogItem*> matchCatalogItems(std::span<const CatalogItem* const> items,
                                                  const QString& text) {
    const SearchTerms terms = searchTermsOf(text);
    std::vector<ScoredItem> scored;
    ItemTexts texts;
    for (const CatalogItem* item : items) {
        if (!item->active)
            continue;
        texts.read(*item);
        if (const int score = scoreOf(texts, terms); score > 0)
            scored.push_back({item, score});
    }
    if (scored.empty())
        return {};
    std::ranges::stable_sort(scored, [](const ScoredItem& a, const ScoredItem& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.item->name < b.item->name;
    });
    const int top = scored.front().score;
    std::vector<const CatalogItem*> kept;
    for (const ScoredItem& candidate : scored) {
        // A top of 500 also keeps 450, and a top of 450 also keeps 400, while a top of 600 keeps
        // only other 600s.
        if (candidate.score >= top - 50 && candidate.score >= 400)
            kept.push_back(candidate.item);
    }
    // An exact SKU or name settles the question even when other items tie with it. An exact alias,
    // at 850, does not, so items sharing an alias come back together, up to eight.
    if (kept.size() <= 1 || top >= 900)
        return {scored.front().item};
    if (kept.size() > 8)
        kept.resize(8);
    return kept;
}

std::vector<const CatalogItem*> matchCatalogItems(const std::vector<CatalogItem>& items,
                                                  const QString& text) {
    std::vector<const CatalogItem*> pointers;
    pointers.reserve(items.size());
    for (const CatalogItem& item : items)
        pointers.push_back(&item);
    // The pointer list dies on return, but the results point at the elements of items, not at this
    // list.
    return matchCatalogItems(std::span<const CatalogItem* const>(pointers), text);
}

std::optional<Warehouse> matchWarehouse(const std::optional<QString>& warehouseText,
                                        const std::vector<Warehouse>& warehouses) {
    if (!warehouseText || warehouseText->isEmpty())
        return std::nullopt;
    const QString wanted = normalizeSearchText(*warehouseText);
    for (const Warehouse& warehouse : warehouses) {
        if (!warehouse.active)
            continue;
        const QString name = normalizeSearchText(warehouse.name);
        // Containment is tried both ways, so "norte" finds "bodega norte", and so does "la bodega
        // norte".
        if (name == wanted || name.contains(wanted) || wanted.contains(name))
            return warehouse;
    }
    return std::nullopt;
}

} // namespace velto
