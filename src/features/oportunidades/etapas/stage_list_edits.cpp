/*
 * Builds edited copies of a stage list and leaves the given list untouched. An id or starting
 * position that is not found gives back an equal copy.
 */
#include "features/oportunidades/etapas/stage_list_edits.h"

#include <algorithm>

namespace velto {

StageList stagesMoved(const StageList& stages, qsizetype from, qsizetype to) {
    StageList moved = stages;
    const auto size = static_cast<qsizetype>(moved.size());
    if (from < 0 || from >= size)
        return moved;
    const OpportunityStageDefinition taken = moved[static_cast<size_t>(from)];
    moved.erase(moved.begin() + from);
    // size was taken before the erase, so size - 1 is the end of the shortened list. Moving A from
    // 0 to 2 in A, B, C, D gives B, C, A, D.
    moved.insert(moved.begin() + std::clamp<qsizetype>(to, 0, size - 1), taken);
    return moved;
}

StageList stageRenamed(const StageList& stages, const QString& id, const QString& name) {
    StageList renamed = stages;
    for (OpportunityStageDefinition& stage : renamed) {
        if (stage.id == id)
            stage = stage.copyWith(name.trimmed());
    }
    return renamed;
}

StageList stageToggled(const StageList& stages, const QString& id) {
    StageList toggled = stages;
    for (OpportunityStageDefinition& stage : toggled) {
        if (stage.id == id)
            stage = stage.copyWith(std::nullopt, !stage.active);
    }
    return toggled;
}

StageList stageAdded(const StageList& stages, const OpportunityStageDefinition& added) {
    StageList grown = stages;
    const auto closing = std::ranges::find_if(grown, [](const OpportunityStageDefinition& stage) {
        return stage.status == OpportunityStage::won || stage.status == OpportunityStage::paused;
    });
    // Without a won or paused stage closing is the end, so the new stage goes last.
    grown.insert(closing, added);
    return grown;
}

} // namespace velto
