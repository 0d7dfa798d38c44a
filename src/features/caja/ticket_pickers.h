#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class VeltoStore;

// The ticket's customer: "Cliente de mostrador" or one of the customers, prospects included. Whatever
// it answers, also nothing when dismissed, becomes the ticket's customer.
QCoro::Task<> pickTicketCustomer(QWidget* context, VeltoStore& store);
// The ticket customer's open opportunities with lines; the one chosen replaces the ticket.
QCoro::Task<> pickTicketOpportunity(QWidget* context, VeltoStore& store);
// Whether the customer has an open opportunity with lines to charge.
bool hasOpenOpportunity(const VeltoStore& store, const QString& customerId);

} // namespace velto
