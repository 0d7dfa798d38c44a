/*
 * Turns a sale into the kind and texts of its list row, keeping no state of its own.
 */
#include "features/tickets/ticket_row.h"

#include "core/format.h"
#include "data/sales/ticket_title.h"

namespace velto {

namespace {

// Voided is tested first, so a return that was voided shows as voided and not as returned.
TicketRow::Kind kindOf(const Sale& sale) {
    if (sale.voided)
        return TicketRow::Kind::voided;
    return sale.isReturn ? TicketRow::Kind::returned : TicketRow::Kind::sale;
}

QString cashierOf(const Sale& sale) {
    // A missing name and an empty one both end up as the dash.
    const QString name = sale.userName.value_or(QString());
    return name.isEmpty() ? QStringLiteral("—") : name;
}

} // namespace

TicketRow TicketRow::of(const Sale& sale) {
    return {.kind = kindOf(sale),
            .title = ticketListTitle(sale),
            .subtitle = formatDateTime(sale.createdAt) + QStringLiteral(" · ") + cashierOf(sale),
            .amount = ticketListAmount(sale)};
}

} // namespace velto
