#pragma once

#include "domain/models/catalog/catalog_item.h"

#include <optional>

namespace velto {

enum class ComponentAvailabilityStatus {
    // More than the minimum stock is left.
    sufficient,
    // Enough for a batch, but at or below the minimum stock.
    lowMin,
    notEnoughForOneBatch,
    empty,
    // The line's unit does not convert into the ingredient's inventory unit.
    noConversion,
    // Services and articles without stock control.
    notTracked,
};

// How one ingredient line stands against the stock, with the text shown under it.
struct ComponentAvailabilityInfo {
    ComponentAvailabilityStatus status = ComponentAvailabilityStatus::notTracked;
    QString message{};
};

// `available` is the ingredient's stock at the place (the whole business when `placeName` is none or
// empty); `qtyPerBatch` is in `lineUnit`. The text names the units by `labels`.
ComponentAvailabilityInfo computeComponentAvailability(const CatalogItem& item, const QString& lineUnit,
                                                       const std::optional<QString>& placeName,
                                                       double available, double minStock, double qtyPerBatch,
                                                       const UnitLabels& labels = {});

} // namespace velto
