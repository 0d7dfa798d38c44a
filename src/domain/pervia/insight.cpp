/*
 * Gives each insight category its label and decides which states keep an insight on show.
 */
#include "domain/pervia/insight.h"

namespace velto {

QString insightCategoryLabel(InsightCategory category) {
    switch (category) {
    case InsightCategory::inventory:
        return QStringLiteral("Inventario");
    case InsightCategory::sales:
        return QStringLiteral("Ventas");
    case InsightCategory::crm:
        return QStringLiteral("CRM");
    case InsightCategory::agenda:
        return QStringLiteral("Agenda");
    }
    // Reached only by a value outside the enumeration. With no default case, compilers can warn
    // when a new category lacks a label.
    return {};
}

bool insightStateIsActive(InsightState state) {
    return state == InsightState::nuevo || state == InsightState::visto;
}

} // namespace velto
