/*
 * Leads the screen through what follows a sale or return: a message, the ticket, the invoice
 * question and, on a yes, the invoice sheet. The steps are coroutines run strictly one after
 * another. The screen can disappear during any wait, so the main flow holds it in a QPointer and
 * asks stillShown again before touching it. Outcomes of printing and of the invoice question are
 * recorded on the sale through the store, not kept here.
 */
#include "features/caja/post_checkout_flow.h"

#include "data/store/velto_store.h"
#include "features/caja/post_checkout_print.h"
#include "features/facturas/invoice_sheet.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"
#include "widgets/still_shown.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <chrono>

namespace velto {

namespace {

using namespace std::chrono_literals;

// Wide enough for both answers side by side.
constexpr int questionWidth = 340;

QLabel* questionBody(const QString& text, const QString& name) {
    auto* body = new QLabel(text);
    body->setObjectName(name);
    body->setWordWrap(true);
    body->setMinimumWidth(questionWidth);
    return body;
}

// A question that must be answered: it has no close button and whatever would close it (Escape, the
// window's close) picks the declining answer.
class AnswerRequiredDialog : public ResponsiveDialog {
public:
    AnswerRequiredDialog(QWidget* parent, const QString& title, QWidget* body)
        : ResponsiveDialog(parent, title, body) {
        setCloseButtonShown(false);
    }

    // The button exists only once addAction has made it, so it is set after construction. Until
    // then reject does nothing and the dialog stays open.
    void setDecline(QPushButton* action) { decline = action; }
    // Clicks the button instead of calling the base reject, so Escape ends the dialog by the same
    // path, and with the same answer, as declining by hand.
    void reject() override {
        if (decline != nullptr)
            decline->click();
    }

private:
    QPointer<QPushButton> decline;
};

// Whether the dialog was answered with its main action; the dialog goes afterwards.
QCoro::Task<bool> confirmed(ResponsiveDialog* dialog) {
    // The dialog can be destroyed while its question is open, for instance along with its parent;
    // the pointer is then null and there is nothing left to delete.
    const QPointer<ResponsiveDialog> asked(dialog);
    const std::optional<int> answer = co_await dialog->ask();
    if (asked != nullptr)
        asked->deleteLater();
    // An empty answer never equals dialogConfirmed, so a question that ended without one counts as
    // false.
    co_return answer == dialogConfirmed;
}

// Whether to print the ticket now; closing the question counts as no.
QCoro::Task<bool> askPrintTicket(QPointer<QWidget> screen, QString folio) {
    // The pointer and the folio are taken by value, so they live in the coroutine's own frame
    // while it waits.
    if (!stillShown(screen))
        co_return false;
    auto* dialog = new ResponsiveDialog(
        screen, QStringLiteral("¿Imprimir ticket?"),
        questionBody(QStringLiteral("Ticket #%1. Puedes reimprimir después desde Tickets.").arg(folio),
                     QStringLiteral("printTicketQuestionText")));
    dialog->setObjectName(QStringLiteral("printTicketQuestion"));
    dialog->addAction(QStringLiteral("No imprimir"), dialogCancelled);
    dialog->addAction(QStringLiteral("Imprimir"), dialogConfirmed, true);
    co_return co_await confirmed(dialog);
}

// Takes a reference, so the caller must have checked that the screen is still there. Closing by
// Escape comes back as false through the decline button.
QCoro::Task<bool> askRequiresInvoice(QWidget& screen) {
    auto* dialog =
        new AnswerRequiredDialog(&screen, QStringLiteral("¿Requiere factura?"),
                                 questionBody(QStringLiteral("Podrás solicitar el CFDI de esta venta."),
                                              QStringLiteral("invoiceQuestionText")));
    dialog->setObjectName(QStringLiteral("invoiceQuestion"));
    dialog->setDecline(dialog->addAction(QStringLiteral("No, terminar"), dialogCancelled));
    dialog->addAction(QStringLiteral("Sí, facturar"), dialogConfirmed, true);
    co_return co_await confirmed(dialog);
}

} // namespace

// A return or a voided sale turns both switches off: it still gets its message and a recorded
// print status of skipped, but no ticket and no invoice question.
QCoro::Task<> showSaleDone(QWidget& screen, VeltoStore& store, Sale sale) {
    const bool live = !sale.isReturn && !sale.voided;
    co_await runPostCheckoutFlow(screen, store, std::move(sale), live, live);
}

// The sale is held by value because the flow outlasts the call that starts it. The screen
// reference is turned into a QPointer before the first wait.
QCoro::Task<> runPostCheckoutFlow(QWidget& screen, VeltoStore& store, Sale sale, bool print,
                                  bool askInvoice) {
    const QPointer<QWidget> shown(&screen);
    const QString folio = sale.folio();
    if (stillShown(shown)) {
        // Clears the message on display so that the confirmation does not have to follow it.
        if (MessageBar* bar = MessageBar::of(shown))
            bar->hideCurrent();
        const QString done = sale.isReturn ? QStringLiteral("Devolución registrada · Ticket #")
                                           : QStringLiteral("Venta cobrada · Ticket #");
        showMessage(shown, done + folio, 3s);
    }

    const TicketPrintAction action =
        print ? ticketPrintActionFor(store.settings().ticketPrintMode) : TicketPrintAction::skip;
    PrintQuestion question;
    // With the screen gone the question stays empty, which executePostCheckoutPrint takes as a no.
    if (action == TicketPrintAction::ask && stillShown(shown))
        question = [shown, folio] { return askPrintTicket(shown, folio); };
    // Awaited even when nothing is to be printed, because this call also records the print status.
    // It gets its own copy of the sale; the one here is needed again below.
    const TicketPrintStatus printed = co_await executePostCheckoutPrint(action, question, sale, store);
    if (printed == TicketPrintStatus::failed && stillShown(shown))
        showMessage(
            shown,
            QStringLiteral("No se pudo imprimir el ticket #%1. La venta sigue registrada; reimprime o "
                           "comparte desde Tickets.")
                .arg(folio),
            5s);

    // The sale's own flags are tested again because a caller may pass askInvoice as true for a
    // return or a voided sale.
    if (!stillShown(shown) || !askInvoice || sale.isReturn || sale.voided)
        co_return;
    const bool wantsInvoice = co_await askRequiresInvoice(*shown);
    if (!stillShown(shown))
        co_return;
    // The choice is the left operand so that a no is recorded too, and so that a yes is recorded
    // before the sheet opens. If the screen has gone by then, the request stays on the sale
    // without a sheet.
    if (applyInvoicePromptChoice(sale, store, wantsInvoice) == SaleInvoiceStatus::requested &&
        stillShown(shown))
        co_await showInvoiceSale(*shown, store, store.platformServices(), sale);
}

} // namespace velto
