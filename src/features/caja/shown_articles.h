#pragma once

#include "data/store/store_revisions.h"
#include "features/caja/catalog_filter.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace velto {

class VeltoStore;

// The till's shown articles kept from one store change to the next: while the search, the filter and
// the business stay and no article took another place in the catalogue, a change re-reads only the
// articles it put, not the whole catalogue (a sale puts the stock of its few).
class ShownArticles {
public:
    // The positions visiblePositions gives for the store as it is now.
    const std::vector<std::size_t>& follow(const VeltoStore& store, const QString& search, KindFilter filter);

private:
    // What the kept positions were chosen by, beside the articles themselves (the business kind decides
    // what it sells).
    struct Basis {
        BusinessKind business;
        QString search;
        KindFilter filter;
        std::uint64_t places;

        bool operator==(const Basis&) const = default;
    };

    // Brings the kept positions up to date from the articles changed; false when it cannot tell them.
    bool patch(const VeltoStore& store);

    std::optional<Basis> basis;
    qint64 revision = unknownRevision;
    std::vector<std::size_t> positions;
};

} // namespace velto
