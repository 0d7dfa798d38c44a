/*
 * Decides what the signed-in user may open by asking what the rest of the interface already
 * offers: the shell's sections, the overflow menu and the home shortcuts. The two mayOpen
 * overloads call each other, since reports are judged as a page while purchase orders and the
 * warehouse hub are judged as sections. This ends after one hop, because neither of those sections
 * is reports, and that has to stay true for a destination newly mapped to a section.
 */
#include "features/brain/assistant_access.h"

#include "data/store/velto_store.h"
#include "features/inicio/shortcut_chips.h"
#include "menu/velto_menu_catalog.h"

#include <QLabel>
#include <algorithm>

namespace velto {

bool mayOpen(const VeltoStore& store, VeltoSection section) {
    if (section == VeltoSection::reports)
        return mayOpen(store, AssistantDestination::reportesOverview);
    const std::vector<VeltoSection> offered = store.navSections();
    return std::ranges::find(offered, section) != offered.end();
}

bool mayOpen(const VeltoStore& store, AssistantDestination destination) {
    using Id = VeltoMenuItemId;
    // Either the menu entry or the shortcut is enough; a destination without a shortcut depends on
    // its menu entry alone.
    const auto offered = [&store](Id entry, std::optional<HomeShortcut> shortcut = std::nullopt) {
        return offeredVeltoMenuItem(store, entry).has_value() ||
               (shortcut && homeShowsShortcut(*shortcut, store));
    };
    switch (destination) {
    case AssistantDestination::reportesOverview:
        return offered(Id::panoramaGeneral, HomeShortcut::reportes);
    case AssistantDestination::tickets:
        return offered(Id::tickets, HomeShortcut::tickets);
    case AssistantDestination::cortes:
        return offered(Id::corteCaja, HomeShortcut::corte);
    case AssistantDestination::cotizaciones:
        return offered(Id::cotizaciones, HomeShortcut::cotizaciones);
    case AssistantDestination::seguimientos:
        return offered(Id::seguimientos);
    case AssistantDestination::citas:
        return offered(Id::agenda);
    case AssistantDestination::purchaseOrders:
        return mayOpen(store, VeltoSection::compras);
    case AssistantDestination::wmsHub:
        return mayOpen(store, VeltoSection::wms);
    }
    // Reached only by a value outside the enumerators; it is refused.
    return false;
}

QLabel* notOfferedNote(QWidget* parent) {
    auto* note = new QLabel(QStringLiteral("No disponible para tu usuario en este negocio."), parent);
    note->setObjectName(QStringLiteral("notOffered"));
    note->setProperty("veltoRole", QStringLiteral("muted"));
    note->setStyleSheet(QStringLiteral("font-size: 12px;"));
    return note;
}

} // namespace velto
