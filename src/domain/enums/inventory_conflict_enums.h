#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

// What a remote stock change disagrees with locally.
enum class InventoryConflictKind { baseChanged, wouldGoNegative, concurrentConsume };
inline constexpr EnumTable inventoryConflictKindNames{std::to_array<EnumName<InventoryConflictKind>>({
    {InventoryConflictKind::baseChanged, "baseChanged"},
    {InventoryConflictKind::wouldGoNegative, "wouldGoNegative"},
    {InventoryConflictKind::concurrentConsume, "concurrentConsume"},
})};

// A conflict is open while pending or deferred.
enum class InventoryConflictStatus { pending, accepted, rejected, adjusted, deferred };
inline constexpr EnumTable inventoryConflictStatusNames{std::to_array<EnumName<InventoryConflictStatus>>({
    {InventoryConflictStatus::pending, "pending"},
    {InventoryConflictStatus::accepted, "accepted"},
    {InventoryConflictStatus::rejected, "rejected"},
    {InventoryConflictStatus::adjusted, "adjusted"},
    {InventoryConflictStatus::deferred, "deferred"},
})};

// An administrator's choice on a conflict of the customer synchronisation.
enum class ConflictResolutionChoice { keepLocal, acceptRemote, edit };
// The names kept in the customer-sync conflict audit.
inline constexpr EnumTable conflictResolutionChoiceNames{std::to_array<EnumName<ConflictResolutionChoice>>({
    {ConflictResolutionChoice::keepLocal, "keepLocal"},
    {ConflictResolutionChoice::acceptRemote, "acceptRemote"},
    {ConflictResolutionChoice::edit, "edit"},
})};
// The words sent to the cloud in a resolution request and its idempotency key.
inline constexpr EnumTable conflictResolutionChoiceWireNames{
    std::to_array<EnumName<ConflictResolutionChoice>>({
        {ConflictResolutionChoice::keepLocal, "client"},
        {ConflictResolutionChoice::acceptRemote, "server"},
        {ConflictResolutionChoice::edit, "edit"},
    })};

} // namespace velto
