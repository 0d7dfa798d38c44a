#include "data/sales/ticket_title.h"

namespace velto {

QString ticketTitle(const Sale& sale) {
    if (sale.voided)
        return QStringLiteral("TICKET ANULADO  #") + sale.folio();
    if (sale.isReturn)
        return QStringLiteral("DEVOLUCION  #") + sale.folio();
    return QStringLiteral("Ticket #") + sale.folio();
}

} // namespace velto
