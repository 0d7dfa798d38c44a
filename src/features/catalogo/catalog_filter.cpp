/*
 * Gives each quick filter of the catalogue its Spanish label.
 */
#include "features/catalogo/catalog_filter.h"

namespace velto {

QString catalogFilterLabel(CatalogFilter filter) {
    switch (filter) {
    case CatalogFilter::all:
        return QStringLiteral("Todos");
    case CatalogFilter::products:
        return QStringLiteral("Productos");
    case CatalogFilter::lots:
        return QStringLiteral("Por lote");
    case CatalogFilter::serials:
        return QStringLiteral("Serializados");
    case CatalogFilter::expiryAlerts:
        return QStringLiteral("Con alerta de caducidad");
    case CatalogFilter::inactive:
        return QStringLiteral("Inactivos");
    }
    // Reached only for a value outside the enumerators; without a default case, compilers can warn
    // when a new filter has no label.
    return {};
}

} // namespace velto
