#include "quarnel/query_runner.h"

#include "quarnel/api/errors.h"
#include "quarnel/query_match.h"
#include "quarnel/record_key.h"
#include "quarnel/store.h"

#include <algorithm>

namespace quarnel {

namespace {

class RecordCollector {
public:
    RecordCollector(const std::optional<Finder>& finder, bool useStaged)
        : sorted(finder && !finder->sortOrders.empty())
        , useStaged(useStaged) {
        if (finder && finder->filter)
            matcher.emplace(*finder->filter);
        if (finder && finder->limit) {
            if (*finder->limit < 1)
                throw ArgumentError(
                    QStringLiteral("Invalid limit %1: a limit must be 1 or more").arg(*finder->limit),
                    QStringLiteral("limit"));
            limit = *finder->limit;
        }
    }

    // Answers false once no more records are wanted.
    bool visit(const Value& key, const StoredValue& stored) {
        Value value = stored.decode();
        if (matcher && !matcher->matches(key, value))
            return true;
        found.push_back({&key, std::move(value)});
        // With sort orders every match counts; without, the first ones up to the limit.
        return sorted || !limit || qsizetype(found.size()) < *limit;
    }

    void collect(const Store& store) {
        if (useStaged) {
            for (const Store::Staged& write : store.staged()) {
                if (write.value && !visit(write.key, *write.value))
                    return;
            }
        }
        for (const auto& [key, value] : store.records()) {
            if (useStaged && store.findStaged(key))
                continue;
            if (!visit(key, value))
                return;
        }
    }

    std::vector<FoundRecord> found;

    const bool sorted;
    const bool useStaged;
    std::optional<FilterMatcher> matcher;
    std::optional<qsizetype> limit;
};

} // namespace

std::vector<FoundRecord> findRecords(const Store& store, bool useStaged,
                                     const std::optional<Finder>& finder) {
    RecordCollector collector(finder, useStaged && store.hasStaged());
    collector.collect(store);
    std::vector<FoundRecord>& found = collector.found;

    if (collector.sorted) {
        const RecordOrder order(*finder);
        const auto before = [&](const FoundRecord& a, const FoundRecord& b) {
            return order.compare(*a.key, a.value, *b.key, b.value) < 0;
        };
        // Keys are unique, so the order is total and sorting only the first ones gives the same result.
        if (collector.limit && *collector.limit < qsizetype(found.size())) {
            std::partial_sort(found.begin(), found.begin() + *collector.limit, found.end(), before);
            found.resize(size_t(*collector.limit));
        } else {
            std::sort(found.begin(), found.end(), before);
        }
    } else if (collector.useStaged) {
        // Staged matches came first; present everything in key order.
        std::sort(found.begin(), found.end(),
                  [](const FoundRecord& a, const FoundRecord& b) { return RecordKeyLess{}(*a.key, *b.key); });
    }
    return found;
}

} // namespace quarnel
