#pragma once

#include "domain/enums/money_currency.h"
#include "domain/support/map_reader.h"

#include <optional>

namespace velto {

// What one supplier charges for an article, and in which pack.
class ItemSupplierPrice {
public:
    QString supplierId;
    double purchasePrice = 0; // in `currency`, per purchase unit
    MoneyCurrency currency = MoneyCurrency::mxn;
    bool preferred = false;
    std::optional<QString> supplierSku;
    std::optional<QString> purchaseUnit;      // normalised unit code
    std::optional<double> purchaseUnitToBase; // inventory units in one purchase unit, as captured

    static ItemSupplierPrice fromMap(const Map& map);
    Map toMap() const;

    // The purchase price per base unit; the price itself when the purchase unit does not convert.
    double unitCostInBaseFor(const QString& baseUnit) const;
};

} // namespace velto
