#pragma once

#include "domain/models/sales/quote_line.h"

#include <optional>
#include <vector>

namespace velto {

class CatalogItem;
class Customer;
class VeltoStore;

// What the till charges for a quote of `total` in `quoted` paid in `paying`: dollars to pesos at
// `bookRate`, pesos to dollars at `internalRate`, to the cent; none when the rate used is not above 0.
std::optional<double> chargedAmount(double total, MoneyCurrency quoted, MoneyCurrency paying,
                                    double internalRate, double bookRate);

// A line of the article picked once more: its line in place with one more unit at the new price and the
// article's current name, or a new line of one unit at the end.
void addPickedArticle(std::vector<QuoteLine>& lines, const CatalogItem& article, double price);

// The lines priced again for the customer in `to`: an article still stored takes its catalogue price, a
// line whose article is gone is converted from `from` at the business's own rate, to the cent. Refuses
// "Falta el tipo de cambio del dólar" when a conversion has no rate above 0; names and quantities stay.
std::vector<QuoteLine> repricedLines(const VeltoStore& store, const std::vector<QuoteLine>& lines,
                                     MoneyCurrency from, MoneyCurrency to, const Customer* customer);

} // namespace velto
