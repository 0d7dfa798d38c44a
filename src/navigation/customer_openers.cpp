/*
 * Links the customer page, the opportunity editor and the reservation editor, so that each step
 * can open the next. The customer page gets callbacks that lead to the opportunity editor, and
 * that editor gets the booking function made here. All the callbacks share one store by reference,
 * so it must outlive them.
 */
#include "navigation/customer_openers.h"

#include "features/agenda/reservation_editor.h"
#include "features/clientes/detalle/cliente_detalle_page.h"
#include "features/oportunidades/opportunity_editor_page.h"

namespace velto {

// The opportunity is passed on when the function is called, so one returned function serves new
// and existing opportunities alike.
BookOpportunity bookingIn(VeltoStore& store) {
    return [&store](QWidget& context, const SalesOpportunity& opportunity) {
        showReservationEditor(context, store, {.opportunity = opportunity});
    };
}

void openNewOpportunity(QWidget& from, VeltoStore& store, const std::optional<QString>& customerId,
                        bool quickQuote) {
    pushOpportunityEditor(from, store, std::nullopt, customerId,
                          {.quickQuote = quickQuote, .book = bookingIn(store)});
}

void openOpportunity(QWidget& from, VeltoStore& store, const SalesOpportunity& opportunity) {
    // The customer is taken from the opportunity itself, and quickQuote is left at its default.
    pushOpportunityEditor(from, store, opportunity, opportunity.customerId, {.book = bookingIn(store)});
}

void openCustomerDetail(QWidget& from, VeltoStore& store, const QString& customerId) {
    showClienteDetalle(from, store, customerId,
                       {.opportunity =
                            [&store](QWidget& context, const Customer& customer, bool quickQuote) {
                                openNewOpportunity(context, store, customer.id, quickQuote);
                            },
                        .editOpportunity =
                            [&store](QWidget& context, const SalesOpportunity& opportunity) {
                                openOpportunity(context, store, opportunity);
                            }});
}

} // namespace velto
