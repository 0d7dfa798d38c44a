#pragma once

#include "domain/enums/quote_status.h"

#include <QString>

namespace velto {

QString quoteSourceLabel(QuoteSource source);
// A whole quantity without decimals ("3"), any other as its shortest decimal text ("1.5").
QString quoteQtyText(double qty);
// Still to be charged: a draft, sent or accepted quote; converted and cancelled ones are closed.
bool isPendingQuote(QuoteStatus status);

} // namespace velto
