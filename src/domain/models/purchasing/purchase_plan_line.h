#pragma once

#include "domain/enums/money_currency.h"
#include "quarnel/api/value.h"

#include <optional>
#include <vector>

namespace velto {

// One supplier's offer for the article of a plan line.
struct PurchaseSupplierOption {
    QString supplierId{};
    QString supplierName = QStringLiteral("Proveedor");
    // Price of one purchase unit.
    double unitCost = 0;
    MoneyCurrency currency = MoneyCurrency::mxn;
    bool preferred = false;

    static PurchaseSupplierOption fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

// One article in a purchase plan, with the chosen supplier and the offers to choose from.
struct PurchasePlanLine {
    QString id{};
    QString itemId{};
    QString name = QStringLiteral("Artículo");
    std::optional<QString> imageUrl{};
    // Stock and suggested quantity when the line was made.
    double stockActual = 0;
    double suggestedQty = 1;
    double qty = 1;
    std::optional<QString> supplierId{};
    std::optional<QString> supplierName{};
    // Cost of one unit from the chosen supplier; none when there is none.
    std::optional<double> unitCost{};
    MoneyCurrency currency = MoneyCurrency::mxn;
    std::vector<PurchaseSupplierOption> supplierOptions{};
    // The line has no usable cost yet.
    bool needsCost = false;

    // A supplier id and a supplier name, neither empty (nothing is trimmed).
    bool hasSupplier() const;

    // `fallbackId` is the id of a line stored without one.
    static PurchasePlanLine fromMap(const quarnel::Map& map, const QString& fallbackId);
    quarnel::Map toMap() const;
};

} // namespace velto
