#pragma once

#include "core/date_time.h"
#include "domain/enums/quote_status.h"
#include "domain/models/sales/quote_line.h"

#include <vector>

namespace velto {

// A quotation for a customer or prospect.
class Quote {
public:
    QString id;
    QString title;
    DateTime createdAt;
    std::vector<QuoteLine> lines;
    double total = 0; // sum of the lines to cents, set when the quote is saved
    std::optional<QString> customerId;
    QuoteSource source = QuoteSource::other;
    QuoteStatus status = QuoteStatus::draft;
    std::optional<QString> notes;
    std::optional<QString> saleId; // the ticket that charged the quote
    MoneyCurrency currency = MoneyCurrency::mxn;

    // Strict: an unknown source or status name, a line that is not a map or a line without its
    // numbers fails the read.
    static Quote fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
