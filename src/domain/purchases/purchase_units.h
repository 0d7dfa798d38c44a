#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/purchasing/purchase_line.h"

#include <optional>

namespace velto {

// A quantity and a cost bought in a purchase unit, resolved into the article's inventory unit.
struct PurchaseUnitResolution {
    // Normalised code of the purchase unit used.
    QString unit{};
    // Inventory units in one purchase unit; above 0.
    double factor = 1;
    // Quantity and cost of one unit, as entered in the purchase unit.
    double qty = 0;
    double unitCost = 0;
    // qty × factor, rounded to six decimals.
    double baseQty = 0;
    // unitCost ÷ factor, not rounded.
    double unitCostBase = 0;
    bool sameUnit = false;
    // The factor is a stored one that differs from the standard factor.
    bool mismatch = false;
    QString configLabel{};

    QString purchaseLabel(const UnitLabels& labels = {}) const;
    // "2 Caja × 12 Pieza = 24 Pieza", or "3 Kilogramo (= 3 Kilogramo)" when nothing is converted.
    QString summary(const QString& baseUnit, const UnitLabels& labels = {}) const;
    // The note of the receipt's kardex movement.
    QString kardexNote(const QString& baseUnit, const UnitLabels& labels = {}) const;
    // The receipt line of this purchase.
    PurchaseLine toLine(const QString& itemId, const QString& name) const;
};

// Resolves a purchase of `qty` purchase units at `unitCost` each. The purchase unit is the selected one
// (an empty selection means the inventory unit), else the supplier's, else the inventory unit. Raises a
// StateError with the Spanish text shown to the user when the quantity is not positive or the units do
// not convert. Texts name the units by `labels`.
PurchaseUnitResolution resolvePurchaseUnits(const CatalogItem& item,
                                            const std::optional<ItemSupplierPrice>& supplierPrice, double qty,
                                            double unitCost, const std::optional<QString>& selectedUnit,
                                            const UnitLabels& labels = {});

} // namespace velto
