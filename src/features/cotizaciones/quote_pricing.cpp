/*
 * Works out prices for quotes: the amount charged in another currency, the line for a picked
 * article, and whole lists priced again. It keeps no state and reports a missing rate either as no
 * value or as a StateError.
 */
#include "features/cotizaciones/quote_pricing.h"

#include "core/errors.h"
#include "data/store/velto_store.h"
#include "features/oportunidades/opportunity_lines.h"

#include <algorithm>

namespace velto {

std::optional<double> chargedAmount(double total, MoneyCurrency quoted, MoneyCurrency paying,
                                    double internalRate, double bookRate) {
    // The quoted currency alone picks the rate: with a book rate of 18, 100 dollars become 1800
    // pesos whatever the internal rate is.
    return convertedPrice(total, quoted, paying, quoted == MoneyCurrency::usd ? bookRate : internalRate);
}

void addPickedArticle(std::vector<QuoteLine>& lines, const CatalogItem& article, double price) {
    QuoteLine line;
    line.itemId = article.id;
    line.name = article.name;
    line.qty = 1;
    line.unitPrice = price;
    const auto held = std::ranges::find(lines, article.id, &QuoteLine::itemId);
    if (held == lines.end()) {
        lines.push_back(std::move(line));
        return;
    }
    // The new price covers the units already held: 2 at 10, picked again at 12, become 3 at 12.
    line.qty = held->qty + 1;
    *held = std::move(line);
}

std::vector<QuoteLine> repricedLines(const VeltoStore& store, const std::vector<QuoteLine>& lines,
                                     MoneyCurrency from, MoneyCurrency to, const Customer* customer) {
    std::vector<QuoteLine> repriced = lines;
    for (QuoteLine& line : repriced) {
        if (const CatalogItem* article = store.itemById(line.itemId)) {
            line.unitPrice = store.catalogPrice(*article, to, customer);
            continue;
        }
        const std::optional<double> price =
            convertedPrice(line.unitPrice, from, to, store.state().rates.usdRate);
        if (!price)
            throw StateError(missingRateText());
        line.unitPrice = *price;
    }
    return repriced;
}

} // namespace velto
