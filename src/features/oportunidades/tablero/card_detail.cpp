/*
 * Puts together the short texts that describe an opportunity, with a fixed name in place of a null
 * customer.
 */
#include "features/oportunidades/tablero/card_detail.h"

#include "core/count_text.h"
#include "domain/enums/money_currency.h"
#include "domain/models/customers/customer.h"

namespace velto {

QString opportunityCustomerName(const Customer* customer) {
    return customer != nullptr ? customer->name : QStringLiteral("Cliente eliminado");
}

QString opportunityCardDetail(const SalesOpportunity& opportunity, const Customer* customer) {
    const QString name = opportunityCustomerName(customer);
    // Without lines the text ends here, so no zero count or zero total is shown.
    if (opportunity.lines.empty())
        return name + QStringLiteral(" · Sin productos");
    // The number counts lines, whatever each line holds, and the total is written in the
    // opportunity's own currency.
    return name + QStringLiteral(" · ") +
           countText(static_cast<qint64>(opportunity.lines.size()), u"artículo", u"artículos") +
           QStringLiteral(" · ") + moneyOf(opportunity.currency, opportunity.total());
}

} // namespace velto
