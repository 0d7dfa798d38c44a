/*
 * Answers lookups over the lists the store holds in memory: articles, warehouses and their
 * locations. The place lookups build on each other: a default warehouse is chosen first, then a
 * default location inside it, and posLocationRef joins the two. The revision methods work as a
 * pair: a number taken from itemsRevision can later be handed to itemIdsChangedSince, which asks
 * the database which articles changed after it.
 */
#include "data/store/velto_store.h"

namespace velto {

// The pointer leads into the current list, so it must not be kept once that list is replaced or
// changed. The index has to match the list, since its position is used without a range check; an
// id the index lacks gives null.
const CatalogItem* VeltoStore::itemById(const QString& itemId) const {
    const auto position = stockIndex.itemPosition(itemId);
    return position ? &current.lists.items[*position] : nullptr;
}

qint64 VeltoStore::itemsRevision() const {
    const QString& name = stores.items.name();
    // Until a stepped load has read the articles whole, the revision it began with is not the list's.
    if (steppedLoad && steppedLoad->pending().contains(name))
        return unknownRevision;
    return revisions.seenRevision(name);
}

// None means the changes cannot be told, which differs from an empty list, where nothing changed.
std::optional<QStringList> VeltoStore::itemIdsChangedSince(qint64 revision) const {
    if (!database || database->isClosed() || revision == unknownRevision)
        return std::nullopt;
    const auto keys = db().changedKeysSince(stores.items.name(), revision);
    if (!keys)
        return std::nullopt;
    QStringList ids;
    ids.reserve(qsizetype(keys->size()));
    for (const quarnel::Value& key : *keys) {
        const QString* id = key.textIf();
        // One key that is not text voids the whole answer, since leaving it out would hide a
        // change from the caller.
        if (id == nullptr)
            return std::nullopt;
        ids.append(*id);
    }
    return ids;
}

// Inactive articles are included; catalogItems starts from this list and removes them.
std::vector<CatalogItem> VeltoStore::businessItems() const {
    std::vector<CatalogItem> found;
    for (const CatalogItem& item : current.lists.items) {
        if (item.giro == current.settings.businessKind)
            found.push_back(item);
    }
    return found;
}

std::vector<CatalogItem> VeltoStore::catalogItems() const {
    std::vector<CatalogItem> found = businessItems();
    std::erase_if(found, [](const CatalogItem& item) { return !item.active; });
    return found;
}

// Prefers the first active warehouse marked as default, then the first active one in list order. A
// default that is no longer active is passed over.
std::optional<Warehouse> VeltoStore::defaultWarehouse() const {
    const auto& warehouses = current.lists.warehouses;
    const auto marked =
        std::ranges::find_if(warehouses, [](const Warehouse& w) { return w.active && w.isDefault; });
    if (marked != warehouses.end())
        return *marked;
    const auto active = std::ranges::find_if(warehouses, [](const Warehouse& w) { return w.active; });
    return active != warehouses.end() ? std::optional<Warehouse>(*active) : std::nullopt;
}

// Follows the same order of choice as defaultWarehouse, but within one warehouse: a default
// location elsewhere never counts.
std::optional<WarehouseLocation> VeltoStore::defaultLocationFor(const QString& warehouseId) const {
    const auto& locations = current.lists.warehouseLocations;
    const auto inWarehouse = [&](const WarehouseLocation& l) {
        return l.active && l.warehouseId == warehouseId;
    };
    const auto marked = std::ranges::find_if(
        locations, [&](const WarehouseLocation& l) { return inWarehouse(l) && l.isDefault; });
    if (marked != locations.end())
        return *marked;
    const auto active = std::ranges::find_if(locations, inWarehouse);
    return active != locations.end() ? std::optional<WarehouseLocation>(*active) : std::nullopt;
}

std::optional<StockPlace> VeltoStore::posLocationRef() const {
    const auto warehouse = defaultWarehouse();
    if (!warehouse)
        return std::nullopt;
    const auto location = defaultLocationFor(warehouse->id);
    // A warehouse without an active location still gives a place, with an empty location id. Only
    // the lack of an active warehouse gives none.
    return StockPlace{.locationId = location ? location->id : QString(), .warehouseId = warehouse->id};
}

// Finds inactive warehouses too, unlike defaultWarehouse.
std::optional<Warehouse> VeltoStore::warehouseById(const QString& warehouseId) const {
    const auto& warehouses = current.lists.warehouses;
    const auto found = std::ranges::find(warehouses, warehouseId, &Warehouse::id);
    return found != warehouses.end() ? std::optional<Warehouse>(*found) : std::nullopt;
}

std::vector<WarehouseLocation> VeltoStore::locationsOf(const QString& warehouseId) const {
    std::vector<WarehouseLocation> found;
    for (const WarehouseLocation& location : current.lists.warehouseLocations) {
        if (location.active && location.warehouseId == warehouseId)
            found.push_back(location);
    }
    return found;
}

} // namespace velto
