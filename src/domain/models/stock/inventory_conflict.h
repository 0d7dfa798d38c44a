#pragma once

#include "core/date_time.h"
#include "domain/enums/inventory_conflict_enums.h"
#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// A stock or production change from another device that disagreed with the local stock and was set
// aside for an administrator to decide.
struct InventoryConflict {
    QString id{};
    DateTime createdAt{};
    QString itemId{};
    QString itemName{};
    InventoryConflictKind kind = InventoryConflictKind::concurrentConsume;
    double localQty = 0;
    double operationQty = 0;
    double expectedQtyBefore = 0;
    // The sync event type of the remote change ("production.saved", "inventory.saved", ...).
    QString operationType{};
    QString sourceDeviceId{};
    std::optional<QString> warehouseId{};
    std::optional<QString> warehouseName{};
    std::optional<QString> locationId{};
    std::optional<QString> locationName{};
    std::optional<QString> sourceLabel{};
    std::optional<QString> productionBatchId{};
    std::optional<QString> movementId{};
    // What was done with the change, in the words shown to the user.
    std::optional<QString> consequence{};
    InventoryConflictStatus status = InventoryConflictStatus::pending;
    // The remote change's own data, kept to apply it later.
    quarnel::Map payload{};
    std::optional<DateTime> resolvedAt{};
    std::optional<QString> resolvedByUserId{};
    std::optional<QString> resolvedByUserName{};
    std::optional<QString> resolutionNotes{};

    bool isOpen() const;

    static InventoryConflict fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

// One decision taken on an inventory conflict, with the conflict as it was then.
struct InventoryConflictAudit {
    QString id{};
    QString conflictId{};
    DateTime createdAt{};
    // "accept", "accept_idempotent", "reject", "defer" or "physical_count".
    QString action{};
    QString userId{};
    QString userName{};
    std::optional<QString> notes{};
    quarnel::Map snapshot{};

    static InventoryConflictAudit fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
