#pragma once

#include "domain/enums/money_currency.h"

#include <optional>

namespace velto {

class PriceList {
public:
    QString id;
    QString name;
    MoneyCurrency currency = MoneyCurrency::mxn;
    bool active = true;

    static PriceList fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const PriceList&) const = default;
};

// The price of one article in one list.
class PriceListEntry {
public:
    QString id;
    QString priceListId;
    QString itemId;
    double price = 0;
    // None: priced in the list's currency (pesos when the list does not exist).
    std::optional<MoneyCurrency> currency;

    static PriceListEntry fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const PriceListEntry&) const = default;
};

} // namespace velto
