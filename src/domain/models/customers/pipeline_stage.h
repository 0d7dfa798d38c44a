#pragma once

#include "domain/enums/crm_enums.h"
#include "quarnel/api/value.h"

#include <optional>
#include <vector>

namespace velto {

// One stage of the configurable sales pipeline. Never changed in place: a renamed or archived
// stage is a new definition made with copyWith.
class OpportunityStageDefinition {
public:
    QString id; // a built-in stage's name, or a random UUID for a stage a user added
    QString name;
    OpportunityStage status = OpportunityStage::toContact; // the built-in stage this one counts as
    bool active = true;

    // The six built-in stages, one per OpportunityStage value in declaration order.
    static std::vector<OpportunityStageDefinition> defaults();

    OpportunityStageDefinition copyWith(const std::optional<QString>& newName = std::nullopt,
                                        std::optional<bool> newActive = std::nullopt) const;
    // True for a built-in stage: its id is exactly one of the OpportunityStage names.
    bool isDefault() const;

    static OpportunityStageDefinition fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const OpportunityStageDefinition&) const = default;
};

} // namespace velto
