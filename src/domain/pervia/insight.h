#pragma once

#include "core/date_time.h"
#include "domain/enums/enum_table.h"
#include "quarnel/api/value.h"

#include <QString>

namespace velto {

// The declaration order is used: the engine sorts by the category's name within a severity.
enum class InsightCategory { inventory, sales, crm, agenda };
inline constexpr EnumTable insightCategoryNames{std::to_array<EnumName<InsightCategory>>({
    {InsightCategory::inventory, "inventory"},
    {InsightCategory::sales, "sales"},
    {InsightCategory::crm, "crm"},
    {InsightCategory::agenda, "agenda"},
})};

// The category as the screens show it.
QString insightCategoryLabel(InsightCategory category);

// Critical is the most urgent.
enum class InsightSeverity { info, warn, critical };
inline constexpr EnumTable insightSeverityNames{std::to_array<EnumName<InsightSeverity>>({
    {InsightSeverity::info, "info"},
    {InsightSeverity::warn, "warn"},
    {InsightSeverity::critical, "critical"},
})};

// What the user did with an insight; remembered per insight id across runs. Nothing sets atendido: a
// stored one is read back and counts as descartado.
enum class InsightState { nuevo, visto, descartado, atendido };
inline constexpr EnumTable insightStateNames{std::to_array<EnumName<InsightState>>({
    {InsightState::nuevo, "nuevo"},
    {InsightState::visto, "visto"},
    {InsightState::descartado, "descartado"},
    {InsightState::atendido, "atendido"},
})};

// Shown while nuevo or visto.
bool insightStateIsActive(InsightState state);

// One finding of the insight engine. The id is the rule's key, so it is also the key under which the
// user's state is remembered; `data` lives in memory only.
struct VeltoInsight {
    QString id;
    InsightCategory category = InsightCategory::sales;
    InsightSeverity severity = InsightSeverity::info;
    QString title;
    QString body;
    quarnel::Map data;
    DateTime createdAt;
    QString actionLabel;
    QString route;
    InsightState state = InsightState::nuevo;
};

} // namespace velto
