#pragma once

#include "domain/models/customers/sales_opportunity.h"

#include <QString>

namespace velto {

class Customer;

// The line under an opportunity's title on the board: who it is for ("Cliente eliminado" when the
// customer is gone), then its number of articles and total, or that it has no products yet.
QString opportunityCardDetail(const SalesOpportunity& opportunity, const Customer* customer);
// Who the opportunity is for, as the board names it.
QString opportunityCustomerName(const Customer* customer);

} // namespace velto
