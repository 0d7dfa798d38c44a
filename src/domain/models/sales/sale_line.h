#pragma once

#include "domain/enums/money_currency.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace velto {

// The part of a line's quantity taken from one lot, or for a bundle or a dish made to order one article
// it took (with its lot, if any); kept so a void or a return restores exactly what was taken.
class LotAllocation {
public:
    QString lotId; // "" when no lot was taken
    std::optional<QString> lotCode;
    double qty = 0;
    std::optional<QString> warehouseId;
    std::optional<QString> locationId;
    std::optional<QString> itemId;

    static LotAllocation fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const LotAllocation&) const = default;
};

// One line of a charged ticket.
class SaleLine {
public:
    QString itemId;
    QString name; // the article's name at the time of sale
    double qty = 0;
    double unitPrice = 0; // in the ticket's currency
    // The unit price in its own currency before conversion into the ticket's currency.
    std::optional<double> listedUnitPrice;
    std::optional<MoneyCurrency> listedCurrency;
    std::optional<QString> priceSource;
    std::optional<QString> lotId; // the first lot the line took stock from, or the lot chosen
    // The article's tax-authority data at the time of sale.
    std::optional<QString> cfdiProductServiceCode;
    std::optional<QString> cfdiUnitCode;
    std::optional<QString> cfdiUnitName;
    std::optional<QString> cfdiTaxObject;
    std::optional<double> cfdiIvaRate;
    std::optional<qint64> sourceLineIndex; // on a return: the returned line's position
    QStringList serialIds;
    std::vector<LotAllocation> lotAllocations;

    // Malformed serial lists and allocations read as empty; allocations naming neither a lot nor an
    // article, or without quantity, are dropped.
    static SaleLine fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    // Whether it recorded what a bundle's parts or a dish's ingredients took, pieces naming other
    // articles than its own.
    bool recordsArticlePieces() const;

    bool operator==(const SaleLine&) const = default;
};

} // namespace velto
