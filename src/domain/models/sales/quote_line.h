#pragma once

#include "domain/enums/money_currency.h"

#include <optional>

namespace velto {

// One priced item of a quote, a sales opportunity or a local sales order. Its amount is
// qty × unitPrice, unrounded; documents round only the sum of their lines.
class QuoteLine {
public:
    QString itemId;
    QString name;
    double qty = 0;
    double unitPrice = 0; // in the currency of the document that holds the line
    std::optional<double> listedUnitPrice;
    std::optional<MoneyCurrency> listedCurrency;
    std::optional<QString> priceSource; // e.g. "Precio base"

    static QuoteLine fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const QuoteLine&) const = default;
};

} // namespace velto
