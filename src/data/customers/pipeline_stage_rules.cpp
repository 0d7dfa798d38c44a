/*
 * Decides whether an edited list of pipeline stages may replace the current one and prepares it
 * for storing. stageListRefusal runs three checks in turn, and the first that fails gives the
 * message. The uniqueness check already compares trimmed names, so the trimming in
 * normalizedStages cannot create duplicates in an accepted list.
 */
#include "data/customers/pipeline_stage_rules.h"

#include <QSet>
#include <algorithm>

namespace velto {

namespace {

// Names are compared trimmed and in lower case, so "Nuevo" and " nuevo " clash. Ids are compared
// exactly as given and trimmed only to test for blank.
bool namesAreUnique(const std::vector<OpportunityStageDefinition>& given) {
    QSet<QString> ids;
    QSet<QString> names;
    for (const OpportunityStageDefinition& stage : given) {
        const QString name = stage.name.trimmed().toLower();
        if (stage.id.trimmed().isEmpty() || ids.contains(stage.id) || name.isEmpty() || names.contains(name))
            return false;
        ids.insert(stage.id);
        names.insert(name);
    }
    return true;
}

// Name and position are not looked at, which is what lets a built-in stage be renamed or moved.
bool keepsBuiltInStages(const std::vector<OpportunityStageDefinition>& given) {
    return std::ranges::all_of(OpportunityStageDefinition::defaults(), [&](const auto& builtIn) {
        const auto sameId = [&](const OpportunityStageDefinition& stage) { return stage.id == builtIn.id; };
        if (std::ranges::count_if(given, sameId) != 1)
            return false;
        // The count of exactly one above guarantees a match, so the iterator can be dereferenced.
        const auto kept = std::ranges::find_if(given, sameId);
        return kept->active && kept->status == builtIn.status;
    });
}

// The active flag is not compared, so archiving passes here; for a built-in stage the earlier
// check refuses it. New stages pass, and an empty current list demands nothing.
bool keepsCurrentStages(const std::vector<OpportunityStageDefinition>& given,
                        const std::vector<OpportunityStageDefinition>& currentStages) {
    return std::ranges::all_of(currentStages, [&](const OpportunityStageDefinition& existing) {
        return std::ranges::any_of(given, [&](const OpportunityStageDefinition& stage) {
            return stage.id == existing.id && stage.status == existing.status;
        });
    });
}

} // namespace

std::optional<QString> stageListRefusal(const std::vector<OpportunityStageDefinition>& given,
                                        const std::vector<OpportunityStageDefinition>& currentStages) {
    if (!namesAreUnique(given))
        return QStringLiteral("Cada etapa debe tener un nombre único y no vacío.");
    if (!keepsBuiltInStages(given))
        return QStringLiteral("Las etapas predeterminadas se conservan; puedes cambiar su nombre y orden.");
    if (!keepsCurrentStages(given, currentStages))
        return QStringLiteral("Las etapas se archivan, no se eliminan ni cambian de tipo.");
    return std::nullopt;
}

std::vector<OpportunityStageDefinition>
normalizedStages(const std::vector<OpportunityStageDefinition>& given) {
    std::vector<OpportunityStageDefinition> stages;
    stages.reserve(given.size());
    for (const OpportunityStageDefinition& stage : given)
        stages.push_back(stage.copyWith(stage.name.trimmed()));
    return stages;
}

// An archived stage gives false, just like an unknown id.
bool hasActiveStage(const std::vector<OpportunityStageDefinition>& stages, const QString& stageId) {
    return std::ranges::any_of(
        stages, [&](const OpportunityStageDefinition& stage) { return stage.active && stage.id == stageId; });
}

} // namespace velto
