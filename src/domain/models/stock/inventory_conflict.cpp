/*
 * Stores inventory conflicts and the audit entries of their decisions as quarnel maps, and tells
 * which conflicts still await a decision. An audit entry is a separate record tied to its conflict
 * by conflictId, and it carries its own snapshot map, so reading it does not need the conflict.
 * Enums travel as names, looked up in the same table for reading and writing.
 */
#include "domain/models/stock/inventory_conflict.h"

#include "domain/support/map_reader.h"

namespace velto {

// A deferred conflict still counts as open, since deferring postpones the decision. Any status
// added to the enum counts as closed until it is listed here.
bool InventoryConflict::isOpen() const {
    return status == InventoryConflictStatus::pending || status == InventoryConflictStatus::deferred;
}

// The id and createdAt are read as required, while the other fields tolerate absence. A map
// without a status becomes pending and therefore open, so an incomplete record is still put up for
// a decision instead of passing as settled.
InventoryConflict InventoryConflict::fromMap(const Map& map) {
    const MapReader in(map);
    // Designated initializers must follow the declaration order of the struct, so a field moved in
    // the header has to move here too. A missing payload becomes an empty map, and resolvedAt is
    // read leniently, unlike createdAt.
    return {
        .id = in.text(u"id"),
        .createdAt = in.dateTime(u"createdAt"),
        .itemId = in.optText(u"itemId"),
        .itemName = in.optText(u"itemName"),
        .kind = optEnum(in, u"kind", inventoryConflictKindNames, InventoryConflictKind::concurrentConsume),
        .localQty = in.optNumber(u"localQty", 0),
        .operationQty = in.optNumber(u"operationQty", 0),
        .expectedQtyBefore = in.optNumber(u"expectedQtyBefore", 0),
        .operationType = in.optText(u"operationType"),
        .sourceDeviceId = in.optText(u"sourceDeviceId"),
        .warehouseId = in.optTextOrNone(u"warehouseId"),
        .warehouseName = in.optTextOrNone(u"warehouseName"),
        .locationId = in.optTextOrNone(u"locationId"),
        .locationName = in.optTextOrNone(u"locationName"),
        .sourceLabel = in.optTextOrNone(u"sourceLabel"),
        .productionBatchId = in.optTextOrNone(u"productionBatchId"),
        .movementId = in.optTextOrNone(u"movementId"),
        .consequence = in.optTextOrNone(u"consequence"),
        .status = optEnum(in, u"status", inventoryConflictStatusNames, InventoryConflictStatus::pending),
        .payload = in.optMap(u"payload").value_or(Map()),
        .resolvedAt = in.lenientDateTime(u"resolvedAt"),
        .resolvedByUserId = in.optTextOrNone(u"resolvedByUserId"),
        .resolvedByUserName = in.optTextOrNone(u"resolvedByUserName"),
        .resolutionNotes = in.optTextOrNone(u"resolutionNotes"),
    };
}

// Writes kind and status by name, not by numeric value, so reordering the enums leaves stored
// conflicts readable, while renaming an entry in the name tables does not.
Map InventoryConflict::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("itemName"), itemName)
        .add(QStringLiteral("kind"), inventoryConflictKindNames.name(kind))
        .add(QStringLiteral("localQty"), localQty)
        .add(QStringLiteral("operationQty"), operationQty)
        .add(QStringLiteral("expectedQtyBefore"), expectedQtyBefore)
        .add(QStringLiteral("operationType"), operationType)
        .add(QStringLiteral("sourceDeviceId"), sourceDeviceId)
        .add(QStringLiteral("warehouseId"), warehouseId)
        .add(QStringLiteral("warehouseName"), warehouseName)
        .add(QStringLiteral("locationId"), locationId)
        .add(QStringLiteral("locationName"), locationName)
        .add(QStringLiteral("sourceLabel"), sourceLabel)
        .add(QStringLiteral("productionBatchId"), productionBatchId)
        .add(QStringLiteral("movementId"), movementId)
        .add(QStringLiteral("consequence"), consequence)
        .add(QStringLiteral("status"), inventoryConflictStatusNames.name(status))
        .add(QStringLiteral("payload"), payload)
        .add(QStringLiteral("resolvedAt"), resolvedAt)
        .add(QStringLiteral("resolvedByUserId"), resolvedByUserId)
        .add(QStringLiteral("resolvedByUserName"), resolvedByUserName)
        .add(QStringLiteral("resolutionNotes"), resolutionNotes)
        .take();
}

// Requires conflictId as well as id and createdAt, because an entry without it could not be traced
// to its conflict. A missing snapshot reads as an empty map.
InventoryConflictAudit InventoryConflictAudit::fromMap(const Map& map) {
    const MapReader in(map);
    return {
        .id = in.text(u"id"),
        .conflictId = in.text(u"conflictId"),
        .createdAt = in.dateTime(u"createdAt"),
        .action = in.optText(u"action"),
        .userId = in.optText(u"userId"),
        .userName = in.optText(u"userName"),
        .notes = in.optTextOrNone(u"notes"),
        .snapshot = in.optMap(u"snapshot").value_or(Map()),
    };
}

// The action is plain text, not an enum, so it is written as it stands and no name table checks
// it.
Map InventoryConflictAudit::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("conflictId"), conflictId)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("action"), action)
        .add(QStringLiteral("userId"), userId)
        .add(QStringLiteral("userName"), userName)
        .add(QStringLiteral("notes"), notes)
        .add(QStringLiteral("snapshot"), snapshot)
        .take();
}

} // namespace velto
