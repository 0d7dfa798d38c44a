#pragma once

#include "domain/models/catalog/catalog_item.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace velto {

// One line of the open ticket, kept in memory only. The store changes qty and the price fields in
// place (a quantity edit, a new customer re-prices every line).
class CartLine {
public:
    CartLine(CatalogItem item, double qty, std::optional<QString> lotId = std::nullopt,
             QStringList serialIds = {}, std::optional<double> price = std::nullopt,
             std::optional<MoneyCurrency> priceCurrency = std::nullopt,
             QString priceSource = QStringLiteral("Precio base"));

    CatalogItem item;
    double qty;
    std::optional<QString> lotId;
    QStringList serialIds;
    double price; // unit price in priceCurrency
    MoneyCurrency priceCurrency;
    QString priceSource; // where the price comes from, e.g. "Precio base"

    // The unit price in a currency at a rate of pesos per US dollar; a converted price is rounded
    // to cents. The rate must be above 0.
    double unitIn(MoneyCurrency currency, double rate) const;
    // qty × the rounded unit price, rounded to cents.
    double totalIn(MoneyCurrency currency, double rate) const;
};

// The serials the ticket's lines hold, line by line.
QStringList serialsOnTicket(const std::vector<CartLine>& cart);

// The answer of a price resolution for one article and customer.
struct ResolvedPrice {
    double price;
    MoneyCurrency currency;
    QString source;     // becomes the line's priceSource
    double listedPrice; // the article's own catalogue price
    MoneyCurrency listedCurrency;

    // The base answer: the catalogue price, "Precio base".
    static ResolvedPrice base(const CatalogItem& item);
};

} // namespace velto
