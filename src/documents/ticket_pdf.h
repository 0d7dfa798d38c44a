#pragma once

#include "domain/models/sales/sale.h"
#include "platform/platform.h"

#include <QByteArray>

namespace velto {

class VeltoStore;

// The ticket of a sale on one page of an 80 mm roll, with the business name, the customer's name and
// the CFDI state as the store holds them now. A ticket longer than the roll makes the page longer.
QByteArray buildTicketPdf(const VeltoStore& store, const Sale& sale);

// Hand the ticket to the print dialog (job "Ticket <folio>") or to the user as "ticket-<folio>.pdf"
// (false when the user cancelled or the platform could not). A failure of the platform reaches the caller.
PrintOutcome printTicketPdf(const VeltoStore& store, Platform& platform, const Sale& sale);
bool shareTicketPdf(const VeltoStore& store, Platform& platform, const Sale& sale);

// Whether the sale has a stamped CFDI: its own fiscal status and its newest document both say so.
bool ticketIsFiscalCfdi(const VeltoStore& store, const Sale& sale);

} // namespace velto
