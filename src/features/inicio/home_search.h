#pragma once

#include "data/store/store_revisions.h"
#include "domain/enums/business_kind.h"
#include "features/inicio/search_hits.h"

#include <QString>
#include <optional>
#include <vector>

class QStringMatcher;

namespace velto {

class CatalogItem;

// The home search kept from one store change to the next: while its text stays, a change re-reads only
// the articles it put or deleted, not the whole catalogue. It answers what searchHits answers.
class HomeSearch {
public:
    std::vector<SearchHit> hits(const VeltoStore& store, const QString& text);

private:
    // A matching article: the catalogue is in name order, and a name places it there.
    struct Match {
        QString name;
        QString id;
    };

    // Whether the kept matches follow the store: brought up to date from the articles changed.
    bool follow(const VeltoStore& store, const QStringMatcher& matcher);
    // Adds the matches from that position of the catalogue on, until the first hits are known; returns
    // the articles added, in catalogue order.
    std::vector<const CatalogItem*> walkFrom(const VeltoStore& store, const QStringMatcher& matcher,
                                             std::size_t position);
    // Keeps the first hits and the matches that share the last one's name.
    void trim();
    // The first hits in catalogue order; none when a kept match no longer stands.
    std::optional<std::vector<const CatalogItem*>> firstArticles(const VeltoStore& store,
                                                                 const QStringMatcher& matcher) const;

    QString query;
    BusinessKind kind = BusinessKind::retail;
    qint64 revision = unknownRevision;
    // Every matching article named up to `lastName`, in name order; every match of the catalogue
    // when there is no last name.
    std::vector<Match> matches;
    std::optional<QString> lastName;
};

} // namespace velto
