#pragma once

#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// A place that holds stock. An empty database starts with "wh_main" ("Bodega principal").
struct Warehouse {
    QString id{};
    QString name = QStringLiteral("Bodega");
    bool active = true;
    // The warehouse that sales take stock from.
    bool isDefault = false;

    static Warehouse fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

// A location inside a warehouse. An empty database starts with "loc_main" ("General") in "wh_main".
struct WarehouseLocation {
    QString id{};
    QString warehouseId{};
    QString name = QStringLiteral("Ubicación");
    std::optional<QString> zone{};
    std::optional<QString> aisle{};
    std::optional<QString> rack{};
    std::optional<QString> level{};
    bool active = true;
    bool isDefault = false;

    // The name, then " · " and the non-empty zone, aisle, rack and level joined by " / ".
    QString pathLabel() const;

    static WarehouseLocation fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
