/*
 * Answers the home search with article hits followed by customer hits. For an unchanged text and
 * business kind, hits() lets follow() patch the kept matches from the changed article ids and
 * firstArticles() turn them back into articles; when either gives up, walkFrom() rebuilds from the
 * start of the catalogue. The patching and the early stop of the walk both lean on lists().items
 * being sorted by name. Customers are scanned afresh on each call with a non-empty text.
 */
#include "features/inicio/home_search.h"

#include "data/store/velto_store.h"

#include <QStringMatcher>
#include <algorithm>

namespace velto {

namespace {

bool holds(const QStringMatcher& matcher, const QString& text) {
    return matcher.indexIn(text) >= 0;
}

// The catalogue searched is the active articles of the business's kind.
bool isFound(const CatalogItem& item, BusinessKind kind, const QStringMatcher& matcher) {
    return item.giro == kind && item.active && (holds(matcher, item.name) || holds(matcher, item.sku));
}

SearchHit articleHit(const CatalogItem& item) {
    return {SearchHit::Kind::article, item.id, item.name,
            item.sku + QStringLiteral(" · ") + item.listedPriceLabel()};
}

void addCustomerHits(const VeltoStore& store, const QString& query, const QStringMatcher& matcher,
                     std::vector<SearchHit>& hits) {
    qsizetype found = 0;
    for (const Customer& customer : store.lists().customers) {
        if (found == maxCustomerHits)
            break;
        // The phone is compared as plain text, separators included, so "555 12" does not find
        // "55512".
        const QString phone = customer.phone.value_or(QString());
        if (holds(matcher, customer.name) || phone.contains(query)) {
            hits.push_back({SearchHit::Kind::customer, customer.id, customer.name,
                            phone.isEmpty() ? QStringLiteral("Cliente") : phone});
            ++found;
        }
    }
}

} // namespace

std::vector<SearchHit> HomeSearch::hits(const VeltoStore& store, const QString& text) {
    const QString typed = text.trimmed().toLower();
    std::vector<SearchHit> found;
    if (typed.isEmpty()) {
        query.clear();
        matches.clear();
        // An unknown revision makes follow() refuse, so the next text starts from a full walk.
        revision = unknownRevision;
        return found;
    }

    const QStringMatcher matcher(typed, Qt::CaseInsensitive);
    std::optional<std::vector<const CatalogItem*>> articles;
    // follow() must run before firstArticles(), which reads the matches it updates.
    if (typed == query && store.settings().businessKind == kind && follow(store, matcher))
        articles = firstArticles(store, matcher);
    if (!articles) {
        query = typed;
        kind = store.settings().businessKind;
        revision = store.itemsRevision();
        matches.clear();
        std::vector<const CatalogItem*> walked = walkFrom(store, matcher, 0);
        // Articles sharing the last hit's name can carry the walk past the limit; only the first
        // ones are shown, while `matches` keeps them all.
        walked.resize(std::min(walked.size(), std::size_t(maxArticleHits)));
        articles = std::move(walked);
    }

    for (const CatalogItem* item : *articles)
        found.push_back(articleHit(*item));
    addCustomerHits(store, typed, matcher, found);
    return found;
}

bool HomeSearch::follow(const VeltoStore& store, const QStringMatcher& matcher) {
    const qint64 current = store.itemsRevision();
    if (revision == unknownRevision || current == unknownRevision)
        return false;
    if (current != revision) {
        const std::optional<QStringList> changed = store.itemIdsChangedSince(revision);
        if (!changed)
            return false;
        for (const QString& id : *changed) {
            // The old entry goes first, because the article may have been renamed, deactivated or
            // deleted. It returns at the place of its current name only if it still matches and
            // that name is not past `lastName`, beyond which no matches are kept.
            std::erase_if(matches, [&id](const Match& match) { return match.id == id; });
            const CatalogItem* item = store.itemById(id);
            if (item == nullptr || !isFound(*item, kind, matcher) || (lastName && *lastName < item->name))
                continue;
            matches.insert(std::ranges::upper_bound(matches, item->name, {}, &Match::name),
                           Match{item->name, item->id});
        }
        revision = current;
        trim();
    }
    // Removals can leave too few hits while the catalogue beyond `lastName` is still unread, so
    // the walk resumes at the first article with a later name.
    if (lastName && matches.size() < std::size_t(maxArticleHits)) {
        const std::vector<CatalogItem>& items = store.lists().items;
        walkFrom(
            store, matcher,
            std::size_t(std::ranges::upper_bound(items, *lastName, {}, &CatalogItem::name) - items.begin()));
    }
    return true;
}

std::vector<const CatalogItem*> HomeSearch::walkFrom(const VeltoStore& store, const QStringMatcher& matcher,
                                                     std::size_t position) {
    const std::vector<CatalogItem>& items = store.lists().items;
    const auto lastHit = std::size_t(maxArticleHits) - 1;
    std::vector<const CatalogItem*> walked;
    for (auto item = items.begin() + std::ptrdiff_t(position); item < items.end(); ++item) {
        // Past the last hit's name the hits are known; articles of that same name may still come first.
        if (matches.size() > lastHit && item->name != matches[lastHit].name) {
            lastName = matches[lastHit].name;
            return walked;
        }
        if (isFound(*item, kind, matcher)) {
            matches.push_back({item->name, item->id});
            walked.push_back(&*item);
        }
    }
    // The end was reached, so `matches` is complete and no name bounds it.
    lastName.reset();
    return walked;
}

// With a limit of three and matches named A, B, C, C, D, the last hit is C: D goes, both C entries
// stay and `lastName` becomes C.
void HomeSearch::trim() {
    if (matches.size() <= std::size_t(maxArticleHits))
        return;
    QString last = matches[std::size_t(maxArticleHits) - 1].name;
    matches.erase(std::ranges::upper_bound(matches, last, {}, &Match::name), matches.end());
    lastName = std::move(last);
}

std::optional<std::vector<const CatalogItem*>>
HomeSearch::firstArticles(const VeltoStore& store, const QStringMatcher& matcher) const {
    std::vector<const CatalogItem*> articles;
    if (matches.empty())
        return articles;
    const std::size_t count = std::min(matches.size(), std::size_t(maxArticleHits));
    // Articles of one name stand in the catalogue in an order of their own: their places decide.
    const auto end = std::ranges::upper_bound(matches, matches[count - 1].name, {}, &Match::name);
    for (auto match = matches.begin(); match < end; ++match) {
        const CatalogItem* item = store.itemById(match->id);
        if (item == nullptr || item->name != match->name || !isFound(*item, kind, matcher))
            return std::nullopt;
        articles.push_back(item);
    }
    // Sorts by address, which is catalogue order as long as itemById() points into the contiguous
    // lists().items.
    std::ranges::sort(articles);
    articles.resize(count);
    return articles;
}

} // namespace velto
