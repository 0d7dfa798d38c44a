/*
 * Asks for a reason in a dialog and, once confirmed, has the store void the sale. The coroutine
 * starts at the call and suspends while the dialog is open, so everything needed afterwards is
 * copied or held in a QPointer first. Success and exceptions from the store both end as a message
 * on the calling screen.
 */
#include "features/tickets/void_ticket_dialog.h"

#include "data/store/velto_store.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"
#include "widgets/still_shown.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int voidDialogWidth = 420;

} // namespace

QCoro::Task<> confirmVoidTicket(QWidget& context, VeltoStore& store, const Sale& sale) {
    // A coroutine does not copy what a reference parameter refers to, so the id and folio are
    // taken before the wait, in case the sale object is gone by then.
    const QString saleId = sale.id;
    const QString folio = sale.folio();
    const QPointer<QWidget> screen(&context);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(QStringLiteral("Motivo"), body);
    auto* reason = new QLineEdit(body);
    reason->setObjectName(QStringLiteral("voidReasonField"));
    label->setBuddy(reason);
    column->addWidget(label);
    column->addWidget(reason);
    reserveDialogWidth(*column, voidDialogWidth);

    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(&context, QStringLiteral("Anular ticket #") + folio, body);
    dialog->setObjectName(QStringLiteral("voidTicketDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Anular"), dialogConfirmed, true);
    // The task starts running at this call, not at co_await, which lets the focus go to the reason
    // field after the dialog is asked and before this coroutine suspends.
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    reason->setFocus();
    const std::optional<int> answer = co_await asking;
    if (dialog == nullptr)
        co_return;
    // Read while the dialog, which holds the field, still exists.
    const QString typed = reason->text();
    dialog->deleteLater();
    // An empty answer differs from dialogConfirmed too, so a dialog closed without a choice voids
    // nothing.
    if (answer != dialogConfirmed || !stillShown(screen))
        co_return;
    try {
        store.voidSale(saleId, typed);
        showMessage(screen, QStringLiteral("Ticket #%1 anulado. El stock ya regreso.").arg(folio));
    } catch (const std::exception& failure) {
        showMessage(screen, failureText(failure));
    }
}

} // namespace velto
