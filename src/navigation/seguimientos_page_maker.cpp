#include "navigation/seguimientos_page_maker.h"

#include "features/seguimientos/seguimientos_page.h"
#include "navigation/customer_openers.h"

namespace velto {

QWidget* makeSeguimientosPage(VeltoStore& store, QWidget* parent) {
    SeguimientosOpeners openers{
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
