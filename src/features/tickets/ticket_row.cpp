#include "features/tickets/ticket_row.h"

#include "core/format.h"

namespace velto {

namespace {

TicketRow::Kind kindOf(const Sale& sale) {
    if (sale.voided)
        return TicketRow::Kind::voided;
    return sale.isReturn ? TicketRow::Kind::returned : TicketRow::Kind::sale;
}

QString titleOf(const Sale& sale, TicketRow::Kind kind) {
    const QString number = QString::number(sale.ticketNo);
    switch (kind) {
    case TicketRow::Kind::voided:
        return QStringLiteral("Ticket #%1 · anulado").arg(number);
    case TicketRow::Kind::returned:
        return QStringLiteral("Devolución #") + number;
    case TicketRow::Kind::sale:
        break;
    }
    return QStringLiteral("Ticket #") + number;
}

QString cashierOf(const Sale& sale) {
    const QString name = sale.userName.value_or(QString());
    return name.isEmpty() ? QStringLiteral("—") : name;
}

} // namespace

TicketRow TicketRow::of(const Sale& sale) {
    const Kind kind = kindOf(sale);
    const QString amount = money().format(sale.mxnTotal());
    return {.kind = kind,
            .title = titleOf(sale, kind),
            .subtitle = formatDateTime(sale.createdAt) + QStringLiteral(" · ") + cashierOf(sale),
            .amount = kind == Kind::returned ? QStringLiteral("-") + amount : amount};
}

} // namespace velto
