/*
 * Runs a return from the choice to the confirmation as one coroutine. It leaves early for tickets
 * with nothing to return, waits for the sheet's answer, and only after a confirmation has the
 * store create the return and shows it as done. An exception on the way ends as a message on the
 * screen.
 */
#include "features/devoluciones/return_sheet.h"

#include "data/store/velto_store.h"
#include "features/caja/post_checkout_flow.h"
#include "features/devoluciones/return_sheet_body.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"
#include "widgets/still_shown.h"

#include <QPointer>
#include <QPushButton>

namespace velto {

QCoro::Task<> showReturnSheet(QWidget& context, VeltoStore& store, Sale sale) {
    const QPointer<QWidget> screen(&context);
    try {
        if (sale.voided || sale.isReturn)
            co_return;
        ReturnDraft draft(sale, store.returnedQtyBySourceLine(sale), store.returnedSerialIdsOf(sale));
        if (draft.rows().empty()) {
            showMessage(screen, QStringLiteral("Ya se devolvió todo este ticket"));
            co_return;
        }

        const QString title = QStringLiteral("Devolver · Ticket #") + sale.folio();
        auto* body = new ReturnSheetBody(store, sale, std::move(draft));
        const QPointer<ResponsiveDialog> sheet =
            new ResponsiveDialog(&context, title, body, std::nullopt, true);
        sheet->setObjectName(QStringLiteral("returnSheet"));
        sheet->addAction(QStringLiteral("Cancelar"), dialogCancelled);
        body->setConfirmButton(
            sheet->addAction(QStringLiteral("Confirmar devolución"), dialogConfirmed, true));

        // The task is created first and awaited below, which leaves room to place the focus in
        // between.
        QCoro::Task<std::optional<int>> asking = sheet->ask();
        if (QWidget* first = body->firstControl())
            first->setFocus();
        const std::optional<int> answer = co_await asking;
        // The sheet can be destroyed during the wait, for instance with its parent, and `body`
        // goes with it. Hence this check comes before the choices are read, and they are read
        // before the sheet is released.
        if (sheet == nullptr)
            co_return;
        const PaymentMethod method = body->refundMethod();
        const std::vector<SaleLine> lines = body->returnLines();
        sheet->deleteLater();
        if (answer != dialogConfirmed || !stillShown(screen))
            co_return;
        const Sale back = store.createReturn(sale, method, lines);
        co_await showSaleDone(*screen, store, back);
    } catch (const std::exception& failure) {
        showMessage(screen, failureText(failure));
    }
}

} // namespace velto
