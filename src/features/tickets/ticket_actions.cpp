/*
 * Builds the sheet of actions for one sale, waits for it to close and then runs the follow-up
 * picked in it. Printing and sharing run from their buttons without closing the sheet. Return,
 * invoice and void only record a choice and close it, so the next dialog starts after this one has
 * ended. The click handlers refer to the sale, the choice and the button pointers held in the
 * suspended coroutine, which therefore has to outlast the wait.
 */
#include "features/tickets/ticket_actions.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "documents/ticket_pdf.h"
#include "features/devoluciones/return_sheet.h"
#include "features/facturas/invoice_action_button.h"
#include "features/facturas/invoice_sheet.h"
#include "features/facturas/invoice_texts.h"
#include "features/tickets/void_ticket_dialog.h"
#include "platform/platform.h"
#include "widgets/guarded_action.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"
#include "widgets/still_shown.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int ticketSheetWidth = 420;

// What the sheet hands on to once it has closed.
enum class FollowUp { none, giveBack, invoice, voiding };

// A return voided on another device still reads as a return.
QString ticketSheetTitle(const Sale& sale) {
    if (sale.isReturn) {
        return sale.voided ? QStringLiteral("Devolución #%1 anulada").arg(sale.folio())
                           : QStringLiteral("Devolución #") + sale.folio();
    }
    return sale.voided ? QStringLiteral("Ticket #%1 anulado").arg(sale.folio())
                       : QStringLiteral("Ticket #") + sale.folio();
}

// The parent owns the button through Qt, so callers keep the pointer without deleting it.
InvoiceActionButton* namedButton(const QString& name, const QString& text, const QString& icon,
                                 const QString& role, QWidget* parent) {
    auto* button = new InvoiceActionButton(text, icon, role, parent);
    button->setObjectName(name);
    return button;
}

// Non-owning pointers to the sheet's buttons. The last three stay null when the ticket does not
// offer that action, so they must be tested before use.
struct SheetActions {
    InvoiceActionButton* print;
    InvoiceActionButton* sharePdf;
    InvoiceActionButton* shareText;
    InvoiceActionButton* giveBack = nullptr;
    InvoiceActionButton* invoice = nullptr;
    InvoiceActionButton* voiding = nullptr;
};

SheetActions addActions(QVBoxLayout& column, const Sale& sale, bool admin, QWidget* body) {
    SheetActions actions{
        .print = namedButton(QStringLiteral("ticketPrintButton"), QStringLiteral("Imprimir PDF"),
                             QStringLiteral("print"), QStringLiteral("filled"), body),
        .sharePdf = namedButton(QStringLiteral("ticketSharePdfButton"), QStringLiteral("PDF / WhatsApp"),
                                QStringLiteral("picture_as_pdf"), QString(), body),
        .shareText = namedButton(QStringLiteral("ticketShareTextButton"), QStringLiteral("Compartir texto"),
                                 QStringLiteral("chat"), QString(), body)};
    column.addWidget(actions.print);
    column.addWidget(actions.sharePdf);
    column.addWidget(actions.shareText);
    // A voided ticket or a return gets only the print and share buttons; returning here leaves the
    // other three pointers null.
    if (sale.voided || sale.isReturn)
        return actions;
    actions.giveBack = namedButton(QStringLiteral("ticketReturnButton"), QStringLiteral("Devolver"),
                                   QStringLiteral("assignment_return"), QString(), body);
    column.addWidget(actions.giveBack);
    // Only the label depends on the fiscal status: both wordings record the same follow-up.
    actions.invoice =
        namedButton(QStringLiteral("ticketInvoiceButton"),
                    sale.fiscalStatus == TicketFiscalStatus::stamped ? QStringLiteral("Ver factura")
                                                                     : QStringLiteral("Facturar ticket"),
                    QStringLiteral("receipt"), QString(), body);
    column.addWidget(actions.invoice);
    // The flag is worked out once while the sheet is built, so the buttons do not change while it
    // is open.
    if (admin) {
        actions.voiding = namedButton(QStringLiteral("ticketVoidButton"), QStringLiteral("Anular ticket"),
                                      QStringLiteral("block"), QStringLiteral("text"), body);
        column.addWidget(actions.voiding);
    }
    return actions;
}

// A reprint leaves the ticket's print status as it is; a cancelled dialog says nothing.
void reprint(const QWidget& source, const VeltoStore& store, Platform& platform, const Sale& sale) {
    runGuarded(source, [&] {
        if (printTicketPdf(store, platform, sale) == PrintOutcome::failed)
            showMessage(&source, QStringLiteral("No se pudo imprimir el ticket #%1.").arg(sale.folio()));
    });
}

} // namespace

// The sale is taken by value because the coroutine outlives the call that started it: a reference
// into the store's list could dangle once that list changes during the wait. The store is held by
// reference and must outlive the task.
QCoro::Task<> showTicketActions(QWidget& context, VeltoStore& store, Sale sale) {
    // The screen can be destroyed while the sheet is open, so after the wait it is reached only
    // through this pointer and no longer through the context reference.
    const QPointer<QWidget> screen(&context);
    Platform& platform = store.platformServices();

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel* when = invoiceSmallText(
        formatDateTime(sale.createdAt) + QStringLiteral("  ") + moneyOf(sale.currency, sale.total), body);
    when->setObjectName(QStringLiteral("ticketWhenLine"));
    column->addWidget(when);
    column->addSpacing(8);
    const SheetActions actions = addActions(*column, sale, isSignedInAdmin(store), body);
    reserveDialogWidth(*column, ticketSheetWidth);

    // Held weakly because the sheet may be gone by the time the wait ends, for example together
    // with its parent screen.
    const QPointer<ResponsiveDialog> sheet = new ResponsiveDialog(&context, ticketSheetTitle(sale), body);
    sheet->setObjectName(QStringLiteral("ticketActionsSheet"));
    // The sheet is the connection's context object, so the handler is dropped with it. The
    // captured references point into this coroutine's frame, which stays alive while it is
    // suspended below.
    QObject::connect(actions.print, &QPushButton::clicked, sheet, [&store, &platform, &sale, &actions] {
        reprint(*actions.print, store, platform, sale);
    });
    QObject::connect(actions.sharePdf, &QPushButton::clicked, sheet, [&store, &platform, &sale, &actions] {
        runGuarded(*actions.sharePdf, [&] { shareTicketPdf(store, platform, sale); });
    });
    QObject::connect(actions.shareText, &QPushButton::clicked, sheet, [&store, &platform, &sale, &actions] {
        runGuarded(*actions.shareText, [&] {
            platform.shareText(store.ticketText(sale), QStringLiteral("Ticket #") + sale.folio());
        });
    });
    FollowUp followUp = FollowUp::none;
    // Connects a button that closes the sheet with a choice; a null button is one the ticket does
    // not offer and is skipped. The dialog is copied as a plain pointer since it is also the
    // context of the connection.
    const auto handOn = [&followUp, dialog = sheet.data()](InvoiceActionButton* button, FollowUp next) {
        if (button != nullptr)
            QObject::connect(button, &QPushButton::clicked, dialog, [&followUp, dialog, next] {
                // Recorded before accepting, because accepting ends the wait and the coroutine
                // then reads the choice.
                followUp = next;
                dialog->accept();
            });
    };
    handOn(actions.giveBack, FollowUp::giveBack);
    handOn(actions.invoice, FollowUp::invoice);
    handOn(actions.voiding, FollowUp::voiding);

    // A QCoro task starts running as soon as it is called, so the sheet is already asking when the
    // print button takes the focus. Awaiting in the same statement would put the focus call off
    // until the sheet had closed.
    QCoro::Task<std::optional<int>> asking = sheet->ask();
    actions.print->setFocus();
    co_await asking;
    // Deletion is left to the event loop because the coroutine may have been resumed from within
    // one of the dialog's own signals.
    if (sheet != nullptr)
        sheet->deleteLater();
    // Each follow-up opens over the screen, so none is started once the screen has gone from view.
    if (!stillShown(screen))
        co_return;
    // Pressing Devolver, for instance, stores giveBack, closes the sheet and arrives here to open
    // the return sheet; closing it without a choice leaves none. Awaiting the follow-up keeps this
    // task unfinished until that dialog ends too, which the tickets page relies on to hold back a
    // second sheet.
    switch (followUp) {
    case FollowUp::giveBack:
        co_await showReturnSheet(*screen, store, sale);
        break;
    case FollowUp::invoice:
        co_await showInvoiceSale(*screen, store, platform, sale);
        break;
    case FollowUp::voiding:
        co_await confirmVoidTicket(*screen, store, sale);
        break;
    case FollowUp::none:
        break;
    }
}

} // namespace velto
