#pragma once

#include "core/date_time.h"
#include "domain/models/customers/customer.h"
#include "domain/models/customers/customer_follow_up.h"

#include <QHash>
#include <optional>
#include <vector>

namespace velto {

struct StoreLists;

// What the workspace narrows its page to; none shows everything.
enum class FollowUpFilter { overdue, today, opportunities, moments };

// A birthday or an anniversary of a customer today, with the greeting prepared for it.
struct CustomerMoment {
    Customer customer;
    QString title;
    QString greeting;
    QString icon;
};

// The workspace's lists at one moment: pending follow-ups in the store's order (earliest due first),
// those overdue and those still due today, the open opportunities and today's moments.
struct FollowUpDigest {
    std::vector<CustomerFollowUp> pending;
    std::vector<CustomerFollowUp> overdue;
    std::vector<CustomerFollowUp> forToday;
    int openOpportunities = 0;
    std::vector<CustomerMoment> moments;

    const std::vector<CustomerFollowUp>& inboxFor(std::optional<FollowUpFilter> filter) const;
};

FollowUpDigest digestFollowUps(const StoreLists& lists, const QString& businessName, const DateTime& now);

// Birthdays (any year; 29 February only in leap years) and anniversaries of a relationship started in
// an earlier year, of the customers who allow special moments and may be contacted, in their order.
std::vector<CustomerMoment> momentsOf(const std::vector<Customer>& customers, const QString& businessName,
                                      QDate today);

// The customers by id, for the cards that name each follow-up's customer.
QHash<QString, const Customer*> customersById(const std::vector<Customer>& customers);

// The WhatsApp text of a follow-up card.
QString followUpGreeting(const QString& customerName, const QString& businessName, const QString& task);

} // namespace velto
