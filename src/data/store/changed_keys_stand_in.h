#pragma once

#include "quarnel/api/database.h"
#include "quarnel/record_key.h"

#include <QHash>
#include <optional>
#include <unordered_map>
#include <vector>

namespace velto {

// Stands in for the database's own answer of which keys of a store changed since a revision, with its
// signature: it compares the store's records with those it saw at its last question about that store.
// Nothing (read the store whole) when that question was about another revision.
class ChangedKeysStandIn {
public:
    std::optional<std::vector<quarnel::Value>> changedKeysSince(const quarnel::Database& database,
                                                                const QString& storeName, qint64 revision);

private:
    using Records = std::unordered_map<quarnel::Value, quarnel::Value, quarnel::RecordKeyHash>;
    struct Seen {
        qint64 revision = 0;
        Records records;
    };
    QHash<QString, Seen> seen;
};

} // namespace velto
