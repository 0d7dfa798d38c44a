/*
 * Makes the texts of the customer's page out of customers, quantities and tickets.
 */
#include "features/clientes/detalle/cliente_detalle_texts.h"

#include "core/blank_text.h"
#include "data/sales/ticket_title.h"
#include "domain/models/customers/customer.h"
#include "domain/models/sales/sale.h"

#include <QStringList>
#include <cmath>

namespace velto {

QString customerInfoLine(const Customer& customer) {
    QStringList parts{QStringLiteral("Cliente")};
    // The order here is the order in the line. A part made only of blanks is left out, so no
    // separator stands beside an empty place.
    for (const std::optional<QString>& part : {customer.phone, customer.rfc, customer.notes}) {
        if (!isBlank(part))
            parts.append(part->trimmed());
    }
    return parts.join(QStringLiteral(" · "));
}

QString boughtQuantityText(double qty) {
    // The bound keeps the conversion to a 64-bit integer well within its range.
    if (qty == std::trunc(qty) && std::abs(qty) < 1e15)
        return QString::number(static_cast<qint64>(qty));
    // At most six decimals are kept, then the zeros at the end go: 2.5 is first "2.500000" and
    // then "2.5".
    QString text = QString::number(qty, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

QString ticketLineTitle(const Sale& sale) {
    return ticketListTitleByFolio(sale) + QStringLiteral("  ") + ticketListAmountInItsCurrency(sale);
}

} // namespace velto
