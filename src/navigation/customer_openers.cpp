#include "navigation/customer_openers.h"

#include "features/agenda/reservation_editor.h"
#include "features/clientes/detalle/cliente_detalle_page.h"
#include "features/oportunidades/opportunity_editor_page.h"

namespace velto {

namespace {

void openNewOpportunity(QWidget& from, VeltoStore& store, const Customer& customer, bool quickQuote) {
    pushOpportunityEditor(
        from, store, std::nullopt, customer.id,
        {.quickQuote = quickQuote, .book = [&store](QWidget& context, const SalesOpportunity& opportunity) {
             showReservationEditor(context, store, {.opportunity = opportunity});
         }});
}

} // namespace

void openCustomerDetail(QWidget& from, VeltoStore& store, const QString& customerId) {
    showClienteDetalle(from, store, customerId,
                       {.opportunity = [&store](QWidget& context, const Customer& customer, bool quickQuote) {
                           openNewOpportunity(context, store, customer, quickQuote);
                       }});
}

} // namespace velto
