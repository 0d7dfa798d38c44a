#pragma once

#include "domain/models/customers/pipeline_stage.h"

namespace velto {

// The settings record that keeps a business's pipeline stages: {"stages": [one map per stage]}.
QString opportunityStagesSettingKey(const QString& businessId);
// Raises the reader's error when "stages" is not a list of readable stages.
std::vector<OpportunityStageDefinition> opportunityStagesFromSetting(const quarnel::Map& setting);

} // namespace velto
