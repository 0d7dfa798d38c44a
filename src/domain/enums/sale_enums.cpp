/*
 * Holds the labels and small decisions behind a ticket's fiscal state and its printing. Each
 * function is a pure mapping from enum values, so the caller must store or act on the result.
 */
#include "domain/enums/sale_enums.h"

namespace velto {

QString ticketFiscalStatusLabel(TicketFiscalStatus status) {
    switch (status) {
    case TicketFiscalStatus::none:
        return QStringLiteral("Sin CFDI");
    case TicketFiscalStatus::pendingCfdi:
        return QStringLiteral("CFDI pendiente");
    case TicketFiscalStatus::stamped:
        return QStringLiteral("CFDI timbrado");
    case TicketFiscalStatus::cancelled:
        return QStringLiteral("CFDI cancelado");
    }
    return {};
}

TicketFiscalStatus fiscalStatusAfter(SaleInvoiceStatus recorded, TicketFiscalStatus current) {
    switch (recorded) {
    case SaleInvoiceStatus::requested:
    case SaleInvoiceStatus::validating:
    case SaleInvoiceStatus::submitting:
        // Only a ticket without CFDI moves to pending: a repeated request on a stamped or
        // cancelled ticket leaves it stamped or cancelled.
        return current == TicketFiscalStatus::none ? TicketFiscalStatus::pendingCfdi : current;
    case SaleInvoiceStatus::stamped:
        // Applies whatever the current state is, so even a cancelled ticket becomes stamped.
        return TicketFiscalStatus::stamped;
    case SaleInvoiceStatus::notRequested:
    case SaleInvoiceStatus::failed:
        break;
    }
    // A failed invoice doesn't undo the request: a ticket that was pendingCfdi stays pendingCfdi.
    return current;
}

QString ticketPrintModeLabel(TicketPrintMode mode) {
    switch (mode) {
    case TicketPrintMode::never:
        return QStringLiteral("Nunca imprimir automáticamente");
    case TicketPrintMode::ask:
        return QStringLiteral("Preguntar antes de imprimir");
    case TicketPrintMode::always:
        return QStringLiteral("Imprimir automáticamente");
    }
    return {};
}

TicketPrintAction ticketPrintActionFor(TicketPrintMode mode) {
    switch (mode) {
    case TicketPrintMode::always:
        return TicketPrintAction::printNow;
    case TicketPrintMode::ask:
        return TicketPrintAction::ask;
    case TicketPrintMode::never:
        break;
    }
    // Never ends here, and so would a value outside the enum, so an unknown mode prints nothing
    // and asks nothing.
    return TicketPrintAction::skip;
}

} // namespace velto
