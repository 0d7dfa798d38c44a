#pragma once

#include "domain/models/customers/pipeline_stage.h"

#include <optional>
#include <vector>

namespace velto {

// Why a new list of pipeline stages may not replace the current one, or none when it may: every stage
// named once with a name of its own, the built-in stages kept active with their status, and every
// current stage kept (archived at most) with its status.
std::optional<QString> stageListRefusal(const std::vector<OpportunityStageDefinition>& given,
                                        const std::vector<OpportunityStageDefinition>& currentStages);

// The stages as stored: ids as given, names trimmed.
std::vector<OpportunityStageDefinition>
normalizedStages(const std::vector<OpportunityStageDefinition>& given);

// Whether the list holds an active stage with that id.
bool hasActiveStage(const std::vector<OpportunityStageDefinition>& stages, const QString& stageId);

} // namespace velto
