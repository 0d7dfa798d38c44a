#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

// The kind of a kardex entry; the manual adjustment picks waste, opening, returnOut or adjustment by
// its reason, every other value belongs to the operation it names.
enum class StockMovementType {
    receipt,
    sale,
    saleReturn,
    saleVoid,
    waste,
    returnOut,
    adjustment,
    transferOut,
    transferIn,
    countAdjust,
    opening,
    productionConsume,
    productionOutput,
};
inline constexpr EnumTable stockMovementTypeNames{std::to_array<EnumName<StockMovementType>>({
    {StockMovementType::receipt, "receipt"},
    {StockMovementType::sale, "sale"},
    {StockMovementType::saleReturn, "saleReturn"},
    {StockMovementType::saleVoid, "saleVoid"},
    {StockMovementType::waste, "waste"},
    {StockMovementType::returnOut, "returnOut"},
    {StockMovementType::adjustment, "adjustment"},
    {StockMovementType::transferOut, "transferOut"},
    {StockMovementType::transferIn, "transferIn"},
    {StockMovementType::countAdjust, "countAdjust"},
    {StockMovementType::opening, "opening"},
    {StockMovementType::productionConsume, "productionConsume"},
    {StockMovementType::productionOutput, "productionOutput"},
})};

// Why stock was moved by hand.
enum class InventoryAdjustReason {
    shrinkage,
    damage,
    expiry,
    opening,
    authorizedCorrection,
    returnIn,
    transfer
};
inline constexpr EnumTable inventoryAdjustReasonNames{std::to_array<EnumName<InventoryAdjustReason>>({
    {InventoryAdjustReason::shrinkage, "shrinkage"},
    {InventoryAdjustReason::damage, "damage"},
    {InventoryAdjustReason::expiry, "expiry"},
    {InventoryAdjustReason::opening, "opening"},
    {InventoryAdjustReason::authorizedCorrection, "authorizedCorrection"},
    {InventoryAdjustReason::returnIn, "returnIn"},
    {InventoryAdjustReason::transfer, "transfer"},
})};

// How urgent an article's stock is.
enum class StockAlertLevel { normal, low, critical, out, excess };
inline constexpr EnumTable stockAlertLevelNames{std::to_array<EnumName<StockAlertLevel>>({
    {StockAlertLevel::normal, "normal"},
    {StockAlertLevel::low, "low"},
    {StockAlertLevel::critical, "critical"},
    {StockAlertLevel::out, "out"},
    {StockAlertLevel::excess, "excess"},
})};

} // namespace velto
