/*
 * Prices the lines of the open ticket: a line takes its price from the caller or from its article,
 * and converts it between pesos and US dollars on request.
 */
#include "domain/models/sales/cart_line.h"

#include "core/errors.h"
#include "core/rounding.h"

namespace velto {

// The price fallbacks read the member item, not lineItem, which has been moved from by then. This
// relies on item being declared before price and priceCurrency.
CartLine::CartLine(CatalogItem lineItem, double lineQty, std::optional<QString> lineLotId,
                   QStringList lineSerialIds, std::optional<double> linePrice,
                   std::optional<MoneyCurrency> linePriceCurrency, QString linePriceSource)
    : item(std::move(lineItem))
    , qty(lineQty)
    , lotId(std::move(lineLotId))
    , serialIds(std::move(lineSerialIds))
    , price(linePrice.value_or(item.price))
    , priceCurrency(linePriceCurrency.value_or(item.priceCurrency))
    , priceSource(std::move(linePriceSource)) {}

double CartLine::unitIn(MoneyCurrency currency, double rate) const {
    if (currency == priceCurrency)
        return price;
    // A rate of 0 or below would turn the price into 0 or infinity: a caller's mistake, never a price.
    if (!(rate > 0))
        throw ArgumentError(QStringLiteral("The exchange rate must be above 0, got %1").arg(rate),
                            QStringLiteral("rate"));
    // At a rate of 17.5, 10 USD becomes 175 MXN and 100 MXN becomes 5.71 USD.
    return priceCurrency == MoneyCurrency::usd ? roundMoney(price * rate) : roundMoney(price / rate);
}

// Rounding the unit first can shift the total: 3 × 100 MXN at 17.5 gives 3 × 5.71 = 17.13 USD, not
// 17.14.
double CartLine::totalIn(MoneyCurrency currency, double rate) const {
    return roundMoney(qty * unitIn(currency, rate));
}

QStringList serialsOnTicket(const std::vector<CartLine>& cart) {
    QStringList ids;
    for (const CartLine& line : cart)
        ids += line.serialIds;
    return ids;
}

ResolvedPrice ResolvedPrice::base(const CatalogItem& item) {
    return {item.price, item.priceCurrency, QStringLiteral("Precio base"), item.price, item.priceCurrency};
}

} // namespace velto
