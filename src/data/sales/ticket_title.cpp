#include "data/sales/ticket_title.h"

#include "core/format.h"
#include "domain/enums/money_currency.h"

namespace velto {

namespace {

// A return stays marked as one when voided.
QString listTitle(const Sale& sale, const QString& number) {
    if (sale.isReturn) {
        return sale.voided ? QStringLiteral("Devolución #%1 · anulada").arg(number)
                           : QStringLiteral("Devolución #") + number;
    }
    return sale.voided ? QStringLiteral("Ticket #%1 · anulado").arg(number)
                       : QStringLiteral("Ticket #") + number;
}

// A voided return keeps its sign as a voided sale keeps its amount: the row says what the ticket was.
QString signedForReturn(const Sale& sale, const QString& amount) {
    return sale.isReturn ? QStringLiteral("-") + amount : amount;
}

} // namespace

QString ticketTitle(const Sale& sale) {
    if (sale.voided)
        return QStringLiteral("TICKET ANULADO  #") + sale.folio();
    if (sale.isReturn)
        return QStringLiteral("DEVOLUCION  #") + sale.folio();
    return QStringLiteral("Ticket #") + sale.folio();
}

QString ticketListTitle(const Sale& sale) {
    return listTitle(sale, QString::number(sale.ticketNo));
}

QString ticketListTitleByFolio(const Sale& sale) {
    return listTitle(sale, sale.folio());
}

QString ticketListAmount(const Sale& sale) {
    return signedForReturn(sale, money().format(sale.mxnTotal()));
}

QString ticketListAmountInItsCurrency(const Sale& sale) {
    return signedForReturn(sale, moneyFmt(sale.currency).format(sale.total));
}

} // namespace velto
