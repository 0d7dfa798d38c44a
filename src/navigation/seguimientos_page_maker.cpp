/*
 * Connects the follow-ups page to the screens it reaches through callbacks: the opportunity board,
 * the stages page, a new opportunity and a customer's detail. The callbacks hold the store by
 * reference, so it must outlive the page.
 */
#include "navigation/seguimientos_page_maker.h"

#include "features/oportunidades/etapas/etapas_oportunidades_page.h"
#include "features/oportunidades/tablero/opportunity_board.h"
#include "features/seguimientos/seguimientos_page.h"
#include "navigation/customer_openers.h"
#include "widgets/page_navigator.h"

namespace velto {

QWidget* makeSeguimientosPage(VeltoStore& store, QWidget* parent) {
    SeguimientosOpeners openers{
        .board = [&store](QWidget* boardParent) -> QWidget* {
            return new OpportunityBoard(store, bookingIn(store), boardParent);
        },
        .stages =
            [&store](QWidget& context) {
                // Without a navigator around the context nothing opens; checking first means no
                // stages page is created that would have no owner.
                if (PageNavigator* navigator = PageNavigator::of(&context)) {
                    auto* page = new EtapasOportunidadesPage(store);
                    navigator->push(page, page->windowTitle());
                }
            },
        .newOpportunity =
            [&store](QWidget& context, bool quickQuote) {
                openNewOpportunity(context, store, std::nullopt, quickQuote);
            },
        .customer = [&store](QWidget& context,
                             const QString& customerId) { openCustomerDetail(context, store, customerId); },
    };
    return new SeguimientosPage(store, std::move(openers), parent);
}

} // namespace velto
