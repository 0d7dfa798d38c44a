/*
 * Judges whether the stock of one ingredient covers a recipe line and words the result for
 * display. The required quantity is converted to the article's inventory unit first, so that
 * stock, minimum and requirement are compared in one unit.
 */
#include "domain/production/component_availability.h"

#include "core/rounding.h"
#include "domain/units/quantity_format.h"

#include <cmath>

namespace velto {

namespace {
// Below this a per-batch quantity is nothing, and any stock covers endless batches.
constexpr double negligibleRequirement = 1e-12;
} // namespace

ComponentAvailabilityInfo computeComponentAvailability(const CatalogItem& item, const QString& lineUnit,
                                                       const std::optional<QString>& placeName,
                                                       double available, double minStock, double qtyPerBatch,
                                                       const UnitLabels& labels) {
    // Checked before the conversion, so an untracked article never reports a missing unit factor.
    if (item.kind != ItemKind::product || item.stockMode == StockMode::none)
        return {ComponentAvailabilityStatus::notTracked, QStringLiteral("Inventario no controlado.")};

    const QString base = RecipeUnits::normalize(item.inventoryUnit);
    double required = 0;
    try {
        required = item.qtyInBase(lineUnit, qtyPerBatch);
    } catch (const UnitConversionError&) {
        return {ComponentAvailabilityStatus::noConversion,
                QStringLiteral("Sin conversión de %1 a %2. Configura el factor en el artículo.")
                    .arg(labels.labelOf(lineUnit), labels.labelOf(base))};
    }

    // Only whole batches count: 10 available and 3 required give 3.
    const QString batches = required > negligibleRequirement
                                ? formatQtyPlain(std::floor(available / required))
                                : QStringLiteral("∞");
    // The order of the tests matters: no stock wins over too little, and too little over the
    // minimum. With 4 available, a minimum of 4 and 3 required, none applies and lowMin remains.
    ComponentAvailabilityStatus status = ComponentAvailabilityStatus::lowMin;
    if (available <= 0)
        status = ComponentAvailabilityStatus::empty;
    else if (required > 0 && required > available + quantityTolerance)
        status = ComponentAvailabilityStatus::notEnoughForOneBatch;
    else if (available > minStock)
        status = ComponentAvailabilityStatus::sufficient;

    const QString place = placeName && !placeName->isEmpty() ? *placeName : QStringLiteral("total negocio");
    return {status, QStringLiteral("Disponible: %1 en %2 · Requiere: %3/lote · alcanza para %4 %5.")
                        .arg(formatQtyWithUnit(available, base, labels), place,
                             formatQtyWithUnit(required, base, labels), batches,
                             batches == u"1" ? QStringLiteral("lote") : QStringLiteral("lotes"))};
}

} // namespace velto
