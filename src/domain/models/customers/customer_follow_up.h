#pragma once

#include "core/date_time.h"
#include "domain/enums/crm_enums.h"
#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// A reminder to contact a customer.
class CustomerFollowUp {
public:
    QString id;
    QString customerId;
    QString title;
    DateTime dueAt;
    FollowUpStatus status = FollowUpStatus::pending;
    ContactChannel channel = ContactChannel::whatsapp;
    std::optional<QString> opportunityId;
    std::optional<QString> notes;

    // `readAt` stands in for a date that is missing or not a date.
    static CustomerFollowUp fromMap(const quarnel::Map& map, const DateTime& readAt);
    quarnel::Map toMap() const;
};

} // namespace velto
