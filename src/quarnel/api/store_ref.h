#pragma once

#include "quarnel/api/finder.h"
#include "quarnel/api/value.h"

#include <QHashFunctions>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace quarnel {

class DatabaseClient;
class RecordRef;
class RecordSnapshot;

// Names a store; holds no database and may be made before any database is open.
class StoreRef {
public:
    explicit StoreRef(QString name)
        : storeName(std::move(name)) {}

    const QString& name() const { return storeName; }
    // A reference to the record under a key (a text, or an integer).
    RecordRef record(Value key) const;

    // The records that pass the finder: in key order without sort orders, else in sort order with
    // ties broken by key; cut to the finder's limit. Given a transaction, its staged writes count.
    // Raises ArgumentError for a limit below 1, and StateError through a transaction whose block
    // has ended.
    std::vector<RecordSnapshot> find(const DatabaseClient& client,
                                     const std::optional<Finder>& finder = {}) const;
    // Every record, in key order, each decoded only as it is visited, so a whole store is never held
    // decoded at once. Visiting must not write to the store. Returns how many were visited.
    qsizetype forEach(const DatabaseClient& client,
                      const std::function<void(const RecordSnapshot&)>& visit) const;
    // The committed records after the key (from the first without one), in key order, at most
    // `limit` of them, each decoded as it is visited: a store read a piece at a time. Visiting must
    // not write to the store. Returns how many were visited.
    qsizetype forEachAfter(const DatabaseClient& client, const std::optional<Value>& after, qsizetype limit,
                           const std::function<void(const RecordSnapshot&)>& visit) const;
    // The first record that find would give, or nothing.
    std::optional<RecordSnapshot> findFirst(const DatabaseClient& client,
                                            const std::optional<Finder>& finder = {}) const;
    // How many records pass the filter.
    qsizetype count(const DatabaseClient& client, const std::optional<Filter>& filter = {}) const;
    // Deletes the records that find would give; returns their keys.
    std::vector<Value> deleteRecords(DatabaseClient& client, const std::optional<Finder>& finder = {}) const;
    // Deletes every record and, once committed, the store itself (the main store is kept, empty).
    void drop(DatabaseClient& client) const;

    bool operator==(const StoreRef& other) const = default;
    // "Store(<name>)".
    QString toString() const;

private:
    QString storeName;
};

inline size_t qHash(const StoreRef& ref, size_t seed = 0) noexcept {
    return qHash(ref.name(), seed);
}

// Makes the references of stores with text keys and map values.
class StoreFactory {
public:
    StoreRef store(QString name) const { return StoreRef(std::move(name)); }
};

inline constexpr StoreFactory stringMapStoreFactory{};

// The name of the store that a record line without "store" belongs to.
inline QString mainStoreName() {
    return QStringLiteral("_main");
}

inline StoreRef mainStoreRef() {
    return StoreRef(mainStoreName());
}

} // namespace quarnel
