#pragma once

#include "support/store_fixtures.h"

// Warehouses, their locations and what lies there, written straight into a business's database:
// the point of sale is "Bodega principal" (wh_main) at its default location loc_main.
namespace velto::test {

inline void putWarehouse(const StoreFixture& fixture, const QString& warehouseId, const QString& name,
                         bool isDefault) {
    fixture.put("warehouses", warehouseId,
                Warehouse{.id = warehouseId, .name = name, .active = true, .isDefault = isDefault}.toMap());
}

inline void putLocation(const StoreFixture& fixture, const QString& locationId, const QString& warehouseId,
                        const QString& name, bool isDefault) {
    WarehouseLocation location;
    location.id = locationId;
    location.warehouseId = warehouseId;
    location.name = name;
    location.isDefault = isDefault;
    fixture.put("warehouse_locations", location.id, location.toMap());
}

// The point of sale's warehouse with a second location, "Bodega 2" and "Bodega 3".
inline void putThreeWarehouses(const StoreFixture& fixture) {
    putWarehouse(fixture, "wh_main", "Bodega principal", true);
    putLocation(fixture, "loc_main", "wh_main", "General", true);
    putLocation(fixture, "loc_back", "wh_main", "Trastienda", false);
    putWarehouse(fixture, "wh_2", "Bodega 2", false);
    putLocation(fixture, "loc_2", "wh_2", "General", true);
    putWarehouse(fixture, "wh_3", "Bodega 3", false);
    putLocation(fixture, "loc_3", "wh_3", "General", true);
}

inline void putBalance(const StoreFixture& fixture, const QString& itemId, double qty,
                       const QString& warehouseId, const QString& locationId) {
    const QString key = StockBalance::keyFor(itemId, warehouseId, locationId);
    fixture.put(
        "stock_balances", key,
        StockBalance{
            .id = key, .itemId = itemId, .warehouseId = warehouseId, .locationId = locationId, .qty = qty}
            .toMap());
}

} // namespace velto::test
