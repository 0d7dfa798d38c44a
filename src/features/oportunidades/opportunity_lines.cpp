/*
 * Holds the arithmetic and wording of quote lines apart from any widget: totals, currency
 * conversion, adding and editing lines, and the proposal text. The functions work on the vector or
 * line the caller passes in and keep no state. Those that can refuse decide before they write, so
 * a false result means the caller's lines are as they were.
 */
#include "features/oportunidades/opportunity_lines.h"

#include "core/decimal_text.h"
#include "core/rounding.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>

namespace velto {

QString missingRateText() {
    return QStringLiteral("Falta el tipo de cambio del dólar");
}

QString lineQtyText(double qty) {
    if (qty == std::floor(qty))
        return QString::number(qty, 'f', 0);
    return QString::number(qty, 'f', 2);
}

double linesTotal(const std::vector<QuoteLine>& lines) {
    double sum = 0;
    // Rounding waits for the end: three lines of 0.25 × 0.25 add up to 0.1875 and give 0.19, where
    // rounding each first would give 0.18.
    for (const QuoteLine& line : lines)
        sum += line.qty * line.unitPrice;
    return roundMoney(sum);
}

double opportunityUsdRate(const VeltoStore& store) {
    const StoreState& state = store.state();
    return state.ticket.ticketFxBook == FxBook::dof ? state.rates.dofRate : state.rates.usdRate;
}

std::optional<double> convertedPrice(double amount, MoneyCurrency from, MoneyCurrency to, double rate) {
    if (from == to)
        return amount;
    // Written as a negation so that a NaN rate is refused too.
    if (!(rate > 0))
        return std::nullopt;
    // At a rate of 18.50, 10 dollars become 185.00 pesos and 100 pesos become 5.41 dollars.
    return roundMoney(to == MoneyCurrency::mxn ? amount * rate : amount / rate);
}

bool addItemLine(std::vector<QuoteLine>& lines, const QString& itemId, const QString& name,
                 const ResolvedPrice& resolved, MoneyCurrency currency, double rate) {
    const auto held = std::ranges::find(lines, itemId, &QuoteLine::itemId);
    // A line already there keeps its price, even one typed by hand, and needs no rate.
    if (held != lines.end()) {
        held->qty += 1;
        return true;
    }
    const std::optional<double> price = convertedPrice(resolved.price, resolved.currency, currency, rate);
    if (!price)
        return false;
    QuoteLine line;
    line.itemId = itemId;
    line.name = name;
    line.qty = 1;
    line.unitPrice = *price;
    line.listedUnitPrice = resolved.price;
    line.listedCurrency = resolved.currency;
    line.priceSource = resolved.source;
    lines.push_back(std::move(line));
    return true;
}

bool convertLines(std::vector<QuoteLine>& lines, MoneyCurrency from, MoneyCurrency to, double rate) {
    // Checked before the loop, so the lines are converted together or not at all, and the
    // dereference below has a value.
    if (from != to && !(rate > 0))
        return false;
    for (QuoteLine& line : lines)
        line.unitPrice = *convertedPrice(line.unitPrice, from, to, rate);
    return true;
}

bool applyLineEdit(QuoteLine& line, const QString& qtyText, const QString& priceText) {
    // Unreadable text becomes 0 here and -1 for the price, values the check below refuses; a price
    // of 0 itself is allowed.
    const double qty = parseDecimalText(QString(qtyText).replace(u',', u'.')).value_or(0);
    const double price = parseDecimalText(QString(priceText).replace(u',', u'.')).value_or(-1);
    if (!(qty > 0) || !(price >= 0))
        return false;
    line.qty = qty;
    line.unitPrice = price;
    return true;
}

QString proposalText(const QString& customerName, const std::vector<QuoteLine>& lines,
                     MoneyCurrency currency) {
    QStringList rows;
    for (const QuoteLine& line : lines)
        rows.append(lineQtyText(line.qty) + QStringLiteral(" × ") + line.name + QStringLiteral(": ") +
                    moneyOf(currency, line.qty * line.unitPrice));
    return QStringLiteral("Hola ") + customerName + QStringLiteral(", te compartimos esta propuesta:\n\n") +
           rows.join(u'\n') + QStringLiteral("\n\nTotal: ") + moneyOf(currency, linesTotal(lines));
}

} // namespace velto
