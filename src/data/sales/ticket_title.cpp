#include "data/sales/ticket_title.h"

#include "core/format.h"

namespace velto {

QString ticketTitle(const Sale& sale) {
    if (sale.voided)
        return QStringLiteral("TICKET ANULADO  #") + sale.folio();
    if (sale.isReturn)
        return QStringLiteral("DEVOLUCION  #") + sale.folio();
    return QStringLiteral("Ticket #") + sale.folio();
}

QString ticketListTitle(const Sale& sale) {
    const QString number = QString::number(sale.ticketNo);
    if (sale.voided)
        return QStringLiteral("Ticket #%1 · anulado").arg(number);
    if (sale.isReturn)
        return QStringLiteral("Devolución #") + number;
    return QStringLiteral("Ticket #") + number;
}

QString ticketListAmount(const Sale& sale) {
    const QString amount = money().format(sale.mxnTotal());
    return sale.isReturn && !sale.voided ? QStringLiteral("-") + amount : amount;
}

} // namespace velto
