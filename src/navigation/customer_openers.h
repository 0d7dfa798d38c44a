#pragma once

#include "features/oportunidades/opportunity_editor_page.h"

#include <QString>
#include <optional>

class QWidget;

namespace velto {

// Books an opportunity through the reservation editor.
BookOpportunity bookingIn(VeltoStore& store);

// The opportunity editor over the window `from` lies in, for a new opportunity of the customer (chosen on
// the page when none is given) or a quick quote; it books through the reservation editor.
void openNewOpportunity(QWidget& from, VeltoStore& store, const std::optional<QString>& customerId,
                        bool quickQuote);
// The same editor on an existing opportunity.
void openOpportunity(QWidget& from, VeltoStore& store, const SalesOpportunity& opportunity);

// A customer's page over the window `from` lies in, whose opportunity actions open the opportunity
// editor, which books through the reservation editor.
void openCustomerDetail(QWidget& from, VeltoStore& store, const QString& customerId);

} // namespace velto
