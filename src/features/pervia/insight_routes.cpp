/*
 * Turns an insight's route key into an InsightTarget with at most one of its two fields set, so a
 * caller can test the section first and the page after it.
 */
#include "features/pervia/insight_routes.h"

namespace velto {

namespace {

InsightTarget sectionTarget(VeltoSection section) {
    InsightTarget target;
    target.section = section;
    return target;
}

InsightTarget pageTarget(AssistantDestination page) {
    InsightTarget target;
    target.page = page;
    return target;
}

} // namespace

// Keys are compared whole and with case: "caja" gives the section, while "Caja" falls through to
// the end. The empty target returned there counts as not offered in PerviaPanel, which disables
// the card's action.
InsightTarget insightTarget(const QString& route, bool usesAppointments) {
    if (route == u"catalogo")
        return sectionTarget(VeltoSection::catalogo);
    if (route == u"compras")
        return sectionTarget(VeltoSection::compras);
    if (route == u"caja")
        return sectionTarget(VeltoSection::caja);
    if (route == u"clientes")
        return sectionTarget(VeltoSection::clientes);
    if (route == u"citas")
        return usesAppointments ? pageTarget(AssistantDestination::citas)
                                : sectionTarget(VeltoSection::clientes);
    if (route == u"seguimientos")
        return pageTarget(AssistantDestination::seguimientos);
    if (route == u"cotizaciones")
        return pageTarget(AssistantDestination::cotizaciones);
    if (route == u"tickets")
        return pageTarget(AssistantDestination::tickets);
    if (route == u"cortes")
        return pageTarget(AssistantDestination::cortes);
    if (route == u"reportes")
        return pageTarget(AssistantDestination::reportesOverview);
    return {};
}

} // namespace velto
