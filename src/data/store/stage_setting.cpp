/*
 * Gives each business its own settings key, a fixed prefix followed by its id, and decodes the
 * stages from such a record.
 */
#include "data/store/stage_setting.h"

#include "domain/support/map_reader.h"

namespace velto {

QString opportunityStagesSettingKey(const QString& businessId) {
    return QStringLiteral("opportunity_stages:") + businessId;
}

std::vector<OpportunityStageDefinition> opportunityStagesFromSetting(const quarnel::Map& setting) {
    return recordsOf<OpportunityStageDefinition>(u"stages", MapReader(setting).list(u"stages"));
}

} // namespace velto
