#pragma once

#include "quarnel/huge_page_resource.h"
#include "quarnel/io/line_arena.h"
#include "quarnel/store.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace quarnel {

// The stores of a database in the order in which they came into being; the main store is first and
// is never removed.
class StoreTable {
public:
    StoreTable();

    Store& main() { return *ordered.front(); }
    // The store of the name, made empty when missing.
    Store& get(const QString& name);
    Store* find(const QString& name);
    // Forgets a store; the main store stays.
    void remove(const QString& name);
    // Only an empty main store remains.
    void reset();
    // Holds the blocks the file was read into, where the records read keep their lines, until the
    // next reset.
    LineArena& lines() { return lineArena; }

    auto begin() const { return ordered.begin(); }
    auto end() const { return ordered.end(); }

private:
    std::vector<std::unique_ptr<Store>> ordered;
    QHash<QString, Store*> byName;
    // A whole file in a block: from huge pages, so that the reading takes few page faults.
    LineArena lineArena{&HugePageResource::instance()};
};

} // namespace quarnel
