#pragma once

#include "domain/models/customers/pipeline_stage.h"

#include <vector>

namespace velto {

using StageList = std::vector<OpportunityStageDefinition>;

// The lists the stages page hands to the store: each is the given list with one change.

// The stage at `from` taken out and put at `to`, a position in the list that results.
StageList stagesMoved(const StageList& stages, qsizetype from, qsizetype to);
// The stage with that id given the new name, trimmed.
StageList stageRenamed(const StageList& stages, const QString& id, const QString& name);
// The stage with that id archived when active, reactivated when archived.
StageList stageToggled(const StageList& stages, const QString& id);
// A new own stage, just before the first stage that counts as won or paused, else last.
StageList stageAdded(const StageList& stages, const OpportunityStageDefinition& added);

} // namespace velto
