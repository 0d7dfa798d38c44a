#pragma once

#include "core/date_time.h"
#include "domain/enums/crm_enums.h"
#include "domain/models/sales/quote_line.h"

#include <optional>
#include <vector>

namespace velto {

// A deal in the sales pipeline.
class SalesOpportunity {
public:
    QString id;
    QString customerId;
    QString title;
    DateTime createdAt;
    // The built-in stage that the chosen stage definition counts as.
    OpportunityStage stage = OpportunityStage::toContact;
    // The chosen stage definition; none for records that only know a built-in stage.
    std::optional<QString> stageId;
    double estimatedAmount = 0;
    MoneyCurrency currency = MoneyCurrency::mxn;
    std::optional<DateTime> nextActionAt;
    std::optional<QString> notes;
    std::optional<QString> quoteId;
    std::optional<QString> ownerUserId;
    std::vector<QuoteLine> lines;

    // The sum of qty × unitPrice over the lines, rounded to cents once; estimatedAmount plays no part.
    double total() const;
    // The id under which the opportunity's stage definition is found.
    QString stageKey() const;

    // `readAt` stands in for a date that is missing or not a date.
    static SalesOpportunity fromMap(const quarnel::Map& map, const DateTime& readAt);
    quarnel::Map toMap() const;
};

} // namespace velto
