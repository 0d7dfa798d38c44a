/*
 * Resolves a reply's route key to a shell section or an assistant destination, then checks or
 * opens it. Both the check and the opening go through chatRouteTarget, so the target offered is
 * the target opened.
 */
#include "features/brain/brain_routes.h"

#include "data/store/velto_store.h"
#include "features/brain/assistant_access.h"

#include <QHash>

namespace velto {

ChatRouteTarget chatRouteTarget(const QString& routeKey) {
    static const QHash<QString, ChatRouteTarget> targets{
        {QStringLiteral("catalogo"), VeltoSection::catalogo},
        {QStringLiteral("compras"), VeltoSection::compras},
        {QStringLiteral("caja"), VeltoSection::caja},
        {QStringLiteral("clientes"), VeltoSection::clientes},
        {QStringLiteral("citas"), VeltoSection::citas},
        {QStringLiteral("reportes"), AssistantDestination::reportesOverview},
        {QStringLiteral("tickets"), AssistantDestination::tickets},
        {QStringLiteral("cortes"), AssistantDestination::cortes},
        {QStringLiteral("cotizaciones"), AssistantDestination::cotizaciones},
        {QStringLiteral("seguimientos"), AssistantDestination::seguimientos},
    };
    return targets.value(routeKey, VeltoSection::home);
}

bool chatRouteOffered(const VeltoStore& store, const QString& routeKey) {
    // The generic lambda is compiled once for each alternative, so mayOpen is called with the
    // section or the destination itself.
    return std::visit([&store](auto target) { return mayOpen(store, target); }, chatRouteTarget(routeKey));
}

void openChatRoute(VeltoStore& store, const AssistantOpeners& openers, QWidget& from,
                   const QString& routeKey) {
    const ChatRouteTarget target = chatRouteTarget(routeKey);
    if (const auto* section = std::get_if<VeltoSection>(&target)) {
        store.setSection(*section);
        return;
    }
    // The section case has returned, so the variant must hold a destination here. Without a push
    // opener the call does nothing.
    if (openers.push)
        openers.push(from, std::get<AssistantDestination>(target));
}

} // namespace velto
