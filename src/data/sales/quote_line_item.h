#pragma once

#include "domain/models/sales/quote_line.h"

namespace velto {

class CatalogItem;
enum class BusinessKind;

// The article a quote line puts on the ticket: never stored, priced as quoted, with the catalogue's
// stock handling when the article still exists and the default invoicing data otherwise.
CatalogItem quoteLineItem(const QuoteLine& line, const CatalogItem* article, double price,
                          MoneyCurrency currency, BusinessKind businessKind);

} // namespace velto
