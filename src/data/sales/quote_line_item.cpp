/*
 * Builds a throwaway catalogue article from a quote line, so that a quoted price can go through
 * the same cart code as a listed one.
 */
#include "data/sales/quote_line_item.h"

#include "data/store/velto_store.h"

namespace velto {

CatalogItem quoteLineItem(const QuoteLine& line, const CatalogItem* article, double price,
                          MoneyCurrency currency, BusinessKind businessKind) {
    // Without an article the line becomes a service, a kind the cart's stock check lets through.
    CatalogItem item(line.itemId, article ? article->sku : QString(), line.name,
                     article ? article->kind : ItemKind::service, price,
                     article ? article->giro : std::optional(businessKind));
    item.priceCurrency = currency;
    if (article) {
        item.stock = article->stock;
        item.durationMinutes = article->durationMinutes;
        item.stockMode = article->stockMode;
        item.bundleParts = article->bundleParts;
        item.active = article->active;
    }
    return item;
}

} // namespace velto
