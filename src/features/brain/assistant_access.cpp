#include "features/brain/assistant_access.h"

#include "data/store/velto_store.h"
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
    switch (destination) {
    case AssistantDestination::reportesOverview:
        return offeredVeltoMenuItem(store, Id::panoramaGeneral).has_value();
    case AssistantDestination::tickets:
        return offeredVeltoMenuItem(store, Id::tickets).has_value();
    case AssistantDestination::cortes:
        return offeredVeltoMenuItem(store, Id::corteCaja).has_value();
    case AssistantDestination::cotizaciones:
        return offeredVeltoMenuItem(store, Id::cotizaciones).has_value();
    case AssistantDestination::seguimientos:
        return offeredVeltoMenuItem(store, Id::seguimientos).has_value();
    case AssistantDestination::citas:
        return offeredVeltoMenuItem(store, Id::agenda).has_value();
    case AssistantDestination::purchaseOrders:
        return offeredVeltoMenuItem(store, Id::comprasProveedores).has_value();
    case AssistantDestination::wmsHub:
        return mayOpen(store, VeltoSection::wms);
    }
    return false;
}

QLabel* notOfferedNote(QWidget* parent) {
    auto* note = new QLabel(QStringLiteral("Tu usuario no tiene acceso a esta pantalla."), parent);
    note->setObjectName(QStringLiteral("notOffered"));
    note->setProperty("veltoRole", QStringLiteral("muted"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("font-size: 12px;"));
    return note;
}

} // namespace velto
