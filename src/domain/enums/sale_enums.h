#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

// The CFDI state of a ticket.
enum class TicketFiscalStatus { none, pendingCfdi, stamped, cancelled };
inline constexpr EnumTable ticketFiscalStatusNames{std::to_array<EnumName<TicketFiscalStatus>>({
    {TicketFiscalStatus::none, "none"},
    {TicketFiscalStatus::pendingCfdi, "pendingCfdi"},
    {TicketFiscalStatus::stamped, "stamped"},
    {TicketFiscalStatus::cancelled, "cancelled"},
})};
// "Sin CFDI", "CFDI pendiente", "CFDI timbrado", "CFDI cancelado".
QString ticketFiscalStatusLabel(TicketFiscalStatus status);

enum class TicketPrintStatus { pending, printed, failed, skipped };
inline constexpr EnumTable ticketPrintStatusNames{std::to_array<EnumName<TicketPrintStatus>>({
    {TicketPrintStatus::pending, "pending"},
    {TicketPrintStatus::printed, "printed"},
    {TicketPrintStatus::failed, "failed"},
    {TicketPrintStatus::skipped, "skipped"},
})};

enum class SaleInvoiceStatus { notRequested, requested, validating, submitting, stamped, failed };
inline constexpr EnumTable saleInvoiceStatusNames{std::to_array<EnumName<SaleInvoiceStatus>>({
    {SaleInvoiceStatus::notRequested, "notRequested"},
    {SaleInvoiceStatus::requested, "requested"},
    {SaleInvoiceStatus::validating, "validating"},
    {SaleInvoiceStatus::submitting, "submitting"},
    {SaleInvoiceStatus::stamped, "stamped"},
    {SaleInvoiceStatus::failed, "failed"},
})};

// The fiscal status a ticket takes when an invoice status is recorded on it: a request in progress
// turns a ticket without CFDI into a pending one, a stamped invoice stamps it, and anything else
// leaves it as it was.
TicketFiscalStatus fiscalStatusAfter(SaleInvoiceStatus recorded, TicketFiscalStatus current);

// The setting "ticket_print_mode".
enum class TicketPrintMode { never, ask, always };
inline constexpr EnumTable ticketPrintModeNames{std::to_array<EnumName<TicketPrintMode>>({
    {TicketPrintMode::never, "never"},
    {TicketPrintMode::ask, "ask"},
    {TicketPrintMode::always, "always"},
})};
// The settings screen's label of a mode.
QString ticketPrintModeLabel(TicketPrintMode mode);

// What the post-checkout flow does about printing.
enum class TicketPrintAction { printNow, ask, skip };
TicketPrintAction ticketPrintActionFor(TicketPrintMode mode);

} // namespace velto
