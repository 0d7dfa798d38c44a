#pragma once

#include "domain/models/sales/quote_line.h"

#include <QString>
#include <optional>
#include <vector>

namespace velto {

class VeltoStore;
struct ResolvedPrice;

// What a conversion without a usable dollar rate shows.
QString missingRateText();

// A whole quantity without decimals ("1"), any other with two ("1.50").
QString lineQtyText(double qty);
// qty × unitPrice summed over the lines, rounded to cents once, after adding.
double linesTotal(const std::vector<QuoteLine>& lines);
// Pesos per dollar for the opportunity: the official rate when the open ticket books at it, else the
// business's own.
double opportunityUsdRate(const VeltoStore& store);
// The amount in the other currency at the rate (a dollar amount times the rate, a peso amount divided by
// it), rounded to cents; none when the rate is not above 0.
std::optional<double> convertedPrice(double amount, MoneyCurrency from, MoneyCurrency to, double rate);

// Adds one of the item: a line already holding it gains 1, else a new line priced as resolved and
// converted into the currency. False, with nothing added, when the conversion has no usable rate.
bool addItemLine(std::vector<QuoteLine>& lines, const QString& itemId, const QString& name,
                 const ResolvedPrice& resolved, MoneyCurrency currency, double rate);
// Every unit price converted into the new currency; false, with no line changed, without a usable rate.
bool convertLines(std::vector<QuoteLine>& lines, MoneyCurrency from, MoneyCurrency to, double rate);
// The typed quantity and price ("," read as "."): applied only for a quantity above 0 and a price of 0
// or more; whether the line changed.
bool applyLineEdit(QuoteLine& line, const QString& qtyText, const QString& priceText);

// The WhatsApp proposal: greeting, one line per product with its amount, and the total.
QString proposalText(const QString& customerName, const std::vector<QuoteLine>& lines,
                     MoneyCurrency currency);

} // namespace velto
