#pragma once

#include "core/date_time.h"
#include "quarnel/api/database_client.h"
#include "quarnel/api/record_snapshot.h"
#include "quarnel/api/store_ref.h"

#include <QLoggingCategory>
#include <QSet>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(veltoStoreLog)

namespace velto {

// Stored records that their reader refused. They stay untouched in the database and out of the
// lists; each is logged once per run with its store and key (never its content).
class UnreadableRecords {
public:
    void skip(const QString& storeName, const quarnel::Value& key);

private:
    QSet<QString> logged;
};

// Every record of a store read with `read`, in key order, leaving out the ones it refuses.
template <typename Record, typename Read>
std::vector<Record> readStoreWith(const quarnel::DatabaseClient& client, const quarnel::StoreRef& store,
                                  UnreadableRecords& unreadable, Read read) {
    const std::vector<quarnel::RecordSnapshot> snapshots = store.find(client);
    std::vector<Record> records;
    records.reserve(snapshots.size());
    for (const auto& snapshot : snapshots) {
        try {
            records.push_back(read(snapshot.value()));
        } catch (const std::exception&) {
            unreadable.skip(store.name(), snapshot.key());
        }
    }
    return records;
}

// A record read with its reader; readers that fill a missing time take the moment of the read.
template <typename Record> Record readRecord(const quarnel::Map& map, const DateTime& readAt) {
    if constexpr (requires { Record::fromMap(map, readAt); })
        return Record::fromMap(map, readAt);
    else
        return Record::fromMap(map);
}

template <typename Record>
std::vector<Record> readStore(const quarnel::DatabaseClient& client, const quarnel::StoreRef& store,
                              UnreadableRecords& unreadable, const DateTime& readAt) {
    return readStoreWith<Record>(client, store, unreadable, [&readAt](const quarnel::Map& map) {
        return readRecord<Record>(map, readAt);
    });
}

} // namespace velto
