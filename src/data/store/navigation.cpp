/*
 * Builds the ordered section lists of the wide and narrow navigation from the role, the business
 * kind and the preparation flag in the context. Nothing is kept between calls, and the order of
 * the pushes is the order of the returned list. Home comes first and more last in both.
 */
#include "data/store/navigation.h"

#include "data/store/giro_config.h"

namespace velto {

InventoryCapabilities NavigationContext::capabilities() const {
    return InventoryCapabilities::forBusiness(kind, preparesProducts);
}

std::vector<VeltoSection> navSectionsFor(const NavigationContext& context) {
    const InventoryCapabilities capabilities = context.capabilities();
    // With no role set the comparison is false, so a context with nobody signed in still counts as
    // at the till.
    const bool atTill = !context.isWarehouseUser();
    std::vector<VeltoSection> sections{VeltoSection::home};
    if (atTill)
        sections.push_back(VeltoSection::caja);
    if (context.isAdmin())
        sections.push_back(VeltoSection::catalogo);
    if (atTill)
        sections.push_back(VeltoSection::clientes);
    if (context.isAdmin() && capabilities.purchasing)
        sections.push_back(VeltoSection::compras);
    if (context.canManageWarehouse() && capabilities.inventory)
        sections.push_back(VeltoSection::wms);
    if (GiroConfig::of(context.kind).usesAppointments && atTill)
        sections.push_back(VeltoSection::citas);
    sections.push_back(VeltoSection::more);
    return sections;
}

std::vector<VeltoSection> phoneNavSectionsFor(const NavigationContext& context) {
    // Only the admin check varies this list: five sections for an admin, four for any other role
    // or none.
    std::vector<VeltoSection> sections{VeltoSection::home, VeltoSection::caja};
    if (context.isAdmin())
        sections.push_back(VeltoSection::catalogo);
    sections.push_back(VeltoSection::clientes);
    sections.push_back(VeltoSection::more);
    return sections;
}

} // namespace velto
