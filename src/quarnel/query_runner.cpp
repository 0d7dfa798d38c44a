#include "quarnel/query_runner.h"

#include "quarnel/api/errors.h"
#include "quarnel/query_match.h"
#include "quarnel/record_fields.h"
#include "quarnel/record_key.h"
#include "quarnel/store.h"
#include "quarnel/value_rules.h"

#include <algorithm>

namespace quarnel {

namespace {

// The top-level entries of the value that the finder's filter and sort orders read; nothing when one
// of them reads the whole value.
std::optional<QStringList> namedEntries(const Finder& finder) {
    QStringList fields;
    if (finder.filter)
        fields.append(finder.filter->field);
    for (const SortOrder& order : finder.sortOrders)
        fields.append(order.field);
    QStringList entries;
    for (const QString& field : fields) {
        if (field == valueField)
            return std::nullopt;
        if (field != keyField)
            entries.append(getFieldParts(field).constFirst());
    }
    entries.removeDuplicates();
    return entries;
}

class RecordCollector {
public:
    RecordCollector(const std::optional<Finder>& finder, bool useStaged)
        : sorted(finder && !finder->sortOrders.empty())
        , useStaged(useStaged) {
        if (finder && finder->filter)
            matcher.emplace(*finder->filter);
        readsFields = matcher || sorted;
        if (readsFields) {
            entries = namedEntries(*finder);
            if (entries && !entries->isEmpty())
                fieldReader.emplace(*entries);
        }
        if (finder && finder->limit) {
            if (*finder->limit < 1)
                throw ArgumentError(
                    QStringLiteral("Invalid limit %1: a limit must be 1 or more").arg(*finder->limit),
                    QStringLiteral("limit"));
            limit = *finder->limit;
        }
    }

    // Answers false once no more records are wanted.
    bool visit(const Value& key, const StoredValue& value) {
        return visitRead({&key, &value, fieldsOf(value)});
    }

    // The same for a record whose fields are read.
    bool visitRead(const FoundRecord& record) {
        if (matcher && !matcher->matches(*record.key, record.fields))
            return true;
        found.push_back(record);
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
        if (fieldReader)
            collectCommittedThroughCache(store);
        else
            collectCommitted(store);
    }

    void collectCommitted(const Store& store) {
        for (const auto& [key, value] : store.records()) {
            if (useStaged && store.findStaged(key))
                continue;
            if (!visit(key, value))
                return;
        }
    }

    // Reads the named entries of every committed record once; later queries take them from the cache.
    // A scan that stops at the limit read only some records and keeps nothing.
    void collectCommittedThroughCache(const Store& store) {
        QueryFieldCache& cache = store.queryCache();
        if (const std::vector<FoundRecord>* records = cache.find(*entries)) {
            for (const FoundRecord& record : *records) {
                if (useStaged && store.findStaged(*record.key))
                    continue;
                if (!visitRead(record))
                    return;
            }
            return;
        }
        std::vector<FoundRecord> read;
        read.reserve(store.records().size());
        for (const auto& [key, value] : store.records()) {
            read.push_back({&key, &value, fieldsOf(value)});
            if (useStaged && store.findStaged(key))
                continue;
            if (!visitRead(read.back()))
                return;
        }
        cache.keep(*entries, std::move(read));
    }

    // What the filter and the sort orders read of a value: only the entries they name when the value
    // is still in its line.
    Value fieldsOf(const StoredValue& value) {
        if (!readsFields)
            return Value();
        if (const Value* decoded = value.decodedIf())
            return *decoded;
        if (!entries)
            return value.decode();
        if (!fieldReader)
            return Map();
        std::optional<Map> named = fieldReader->read(value.line());
        return named ? Value(std::move(*named)) : value.decode();
    }

    std::vector<FoundRecord> found;

    const bool sorted;
    const bool useStaged;
    std::optional<FilterMatcher> matcher;
    std::optional<qsizetype> limit;
    bool readsFields = false;
    std::optional<QStringList> entries;
    std::optional<RecordFieldReader> fieldReader;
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
            return order.compare(*a.key, a.fields, *b.key, b.fields) < 0;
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
