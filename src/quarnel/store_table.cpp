/*
 * Keeps the stores twice: ordered owns them in creation order, and byName finds them through raw
 * pointers, which stay valid as the vector grows because each store has its own allocation.
 */
#include "quarnel/store_table.h"

#include "quarnel/api/store_ref.h"

#include <algorithm>

namespace quarnel {

StoreTable::StoreTable() {
    reset();
}

Store& StoreTable::get(const QString& name) {
    if (Store* found = find(name))
        return *found;
    Store& made = *ordered.emplace_back(std::make_unique<Store>(name));
    byName.insert(name, &made);
    return made;
}

Store* StoreTable::find(const QString& name) {
    return byName.value(name);
}

void StoreTable::remove(const QString& name) {
    if (name == mainStoreName() || !byName.remove(name))
        return;
    std::erase_if(ordered, [&](const std::unique_ptr<Store>& store) { return store->name() == name; });
}

void StoreTable::reset() {
    // The stores go before the arena, since their values may be views into its lines.
    ordered.clear();
    byName.clear();
    lineArena.clear();
    get(mainStoreName());
}

} // namespace quarnel
