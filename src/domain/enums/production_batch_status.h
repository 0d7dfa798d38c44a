#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

// `applied` batches have their stock and cost effects in force; a batch from another device that
// conflicted waits as `pendingConflict` until an administrator applies or rejects it.
enum class ProductionBatchStatus { applied, pendingConflict, rejected, reversed };
inline constexpr EnumTable productionBatchStatusNames{std::to_array<EnumName<ProductionBatchStatus>>({
    {ProductionBatchStatus::applied, "applied"},
    {ProductionBatchStatus::pendingConflict, "pendingConflict"},
    {ProductionBatchStatus::rejected, "rejected"},
    {ProductionBatchStatus::reversed, "reversed"},
})};

} // namespace velto
