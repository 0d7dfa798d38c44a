#pragma once

#include "domain/enums/sale_enums.h"
#include "domain/models/sales/sale.h"

#include <QCoro/QCoroTask>
#include <functional>

namespace velto {

class VeltoStore;

// Asks the cashier whether to print the ticket now; anything but true means no.
using PrintQuestion = std::function<QCoro::Task<bool>()>;

// Prints the ticket as the action says (asking first, when the action is to ask and there is a question)
// and records on the sale how it went, which it returns. Copies go out one after another, as many as
// this computer is set to; a cancelled dialog ends them, and the ticket counts as printed when one copy
// was. A failure of the printer stops at once and records failed. A store refusal reaches the caller.
QCoro::Task<TicketPrintStatus> executePostCheckoutPrint(TicketPrintAction action, PrintQuestion question,
                                                        Sale sale, VeltoStore& store);

// Records whether the customer wants an invoice for the sale and returns the status recorded.
SaleInvoiceStatus applyInvoicePromptChoice(const Sale& sale, VeltoStore& store, bool wantsInvoice);

} // namespace velto
