/*
 * Carries out the print and invoice decisions made after a checkout and records each on the sale.
 * The status returned is the one written to the store, except when the store has gone during the
 * question: then skipped is returned and nothing is written.
 */
#include "features/caja/post_checkout_print.h"

#include "data/store/velto_store.h"
#include "documents/ticket_pdf.h"

#include <QPointer>
#include <algorithm>

namespace velto {

namespace {

constexpr qint64 fewestCopies = 1;
constexpr qint64 mostCopies = 9;

TicketPrintStatus printCopies(const VeltoStore& store, const Sale& sale) {
    // A setting of 0 still prints 1 copy, and 12 prints 9.
    const qint64 copies = std::clamp(store.settings().ticketPrintCopies, fewestCopies, mostCopies);
    bool printedOne = false;
    // With 3 copies set, cancelling the second gives printed, since the first came out; a failure
    // on the second gives failed all the same.
    for (qint64 copy = 0; copy < copies; ++copy) {
        PrintOutcome outcome = PrintOutcome::failed;
        try {
            outcome = printTicketPdf(store, store.platformServices(), sale);
        } catch (const std::exception&) {
            // Turning the exception into a status lets the caller still record the failure on the
            // sale.
            return TicketPrintStatus::failed;
        }
        if (outcome == PrintOutcome::failed)
            return TicketPrintStatus::failed;
        if (outcome == PrintOutcome::cancelled)
            break;
        printedOne = true;
    }
    // A print nobody made is no printed ticket.
    return printedOne ? TicketPrintStatus::printed : TicketPrintStatus::skipped;
}

} // namespace

QCoro::Task<TicketPrintStatus> executePostCheckoutPrint(TicketPrintAction action, PrintQuestion question,
                                                        Sale sale, VeltoStore& store) {
    // A question still open when the program ends is answered after the store has gone.
    const QPointer<VeltoStore> alive(&store);
    // Asking without a question to call leaves this false, so the ticket is skipped.
    bool print = action == TicketPrintAction::printNow;
    if (action == TicketPrintAction::ask && question)
        print = co_await question();
    // Must come after the wait and before the store reference is used again.
    if (alive == nullptr)
        co_return TicketPrintStatus::skipped;
    const TicketPrintStatus status = print ? printCopies(store, sale) : TicketPrintStatus::skipped;
    store.updateSaleTicketPrintStatus(sale.id, status);
    co_return status;
}

SaleInvoiceStatus applyInvoicePromptChoice(const Sale& sale, VeltoStore& store, bool wantsInvoice) {
    const SaleInvoiceStatus status =
        wantsInvoice ? SaleInvoiceStatus::requested : SaleInvoiceStatus::notRequested;
    store.updateSaleInvoiceStatus(sale.id, status);
    return status;
}

} // namespace velto
