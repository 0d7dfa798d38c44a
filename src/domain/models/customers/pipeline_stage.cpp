/*
 * Supplies the built-in pipeline stages, makes changed copies of a stage and turns stages into
 * key-value maps and back. A built-in stage is recognised by its id, which defaults() takes from
 * the opportunityStageNames table and isDefault() looks up there again.
 */
#include "domain/models/customers/pipeline_stage.h"

#include "domain/support/map_reader.h"

namespace velto {

namespace {

// The names shown to users. They contain accented letters, so the result has to be decoded as
// UTF-8, as defaults() does.
const char* defaultStageName(OpportunityStage stage) {
    switch (stage) {
    case OpportunityStage::toContact:
        return "Por contactar";
    case OpportunityStage::contacted:
        return "Ya hablamos";
    case OpportunityStage::proposal:
        return "Propuesta enviada";
    case OpportunityStage::deciding:
        return "Está decidiendo";
    case OpportunityStage::won:
        return "Compró";
    case OpportunityStage::paused:
        return "Por ahora no";
    }
    // Reached only by a value outside the cases above. With no default label, a compiler can warn
    // when a new stage lacks a name.
    return "";
}

} // namespace

// The table's name becomes the id and the Spanish text the visible name. Changing a table name
// would change the id, and stages saved under the old one would no longer count as built-in.
std::vector<OpportunityStageDefinition> OpportunityStageDefinition::defaults() {
    std::vector<OpportunityStageDefinition> stages;
    for (const auto& [stage, stageName] : opportunityStageNames.values())
        stages.push_back(
            {QString::fromLatin1(stageName), QString::fromUtf8(defaultStageName(stage)), stage, true});
    return stages;
}

// An argument left out keeps the current value, but an empty string that is passed does replace
// the name. The id and status carry over, so opportunities that refer to the stage still find it.
OpportunityStageDefinition OpportunityStageDefinition::copyWith(const std::optional<QString>& newName,
                                                                std::optional<bool> newActive) const {
    return {id, newName.value_or(name), status, newActive.value_or(active)};
}

// Looks at the id alone, so a built-in stage stays built-in after being renamed or archived.
bool OpportunityStageDefinition::isDefault() const {
    return opportunityStageNames.find(id).has_value();
}

OpportunityStageDefinition OpportunityStageDefinition::fromMap(const Map& map) {
    const MapReader r(map);
    OpportunityStageDefinition stage;
    stage.id = r.text(u"id");
    stage.name = r.text(u"name");
    stage.status = r.lenientEnum(u"status", opportunityStageNames, OpportunityStage::toContact);
    // Only the stored boolean false archives a stage.
    stage.active = r.raw(u"active") != Value(false);
    return stage;
}

Map OpportunityStageDefinition::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("status"), opportunityStageNames.name(status))
        .add(QStringLiteral("active"), active)
        .take();
}

} // namespace velto
