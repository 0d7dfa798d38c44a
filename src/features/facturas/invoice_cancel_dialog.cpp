/*
 * Asks why an invoice document is to be cancelled and passes the answer to the store. The dialog
 * is built first, with wording that depends on whether the document is stamped, and the coroutine
 * then waits for the user. Once it resumes, it reads the chosen motive and substitute UUID from
 * the widgets, schedules the dialog's deletion and calls the store only for a confirmed answer on
 * a screen still shown. Success or the store's exception ends as a message on that screen.
 */
#include "features/facturas/invoice_cancel_dialog.h"

#include "data/store/velto_store.h"
#include "features/facturas/invoice_labels.h"
#include "features/facturas/invoice_texts.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"
#include "widgets/still_shown.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

// Result codes given to the two buttons; the awaited answer is compared with them.
enum CancelAnswer { closed, confirmed };

constexpr int cancelDialogWidth = 420;

// The substitute UUID's field with its label and help, shown only under motive 01.
QWidget* substituteBox(QLineEdit* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("substituteUuidBox"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(QStringLiteral("UUID sustituto (motivo 01)"), box);
    label->setBuddy(field);
    column->addWidget(label);
    column->addWidget(field);
    column->addWidget(invoiceSmallText(QStringLiteral("Relación CFDI tipo 04"), box));
    return box;
}

} // namespace

QCoro::Task<> showCancelInvoice(QWidget& context, VeltoStore& store, const Invoice& invoice) {
    // Copied because the coroutine outlives the call: after the wait the caller's invoice may be
    // gone, while its id is still needed.
    const Invoice document = invoice;
    const QPointer<QWidget> screen(&context);
    const bool stamped = document.isStamped();

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (stamped)
        column->addWidget(invoiceSmallText(
            QStringLiteral("La cancelación SAT requiere PAC. No se marcará cancelado sin confirmación."),
            body));
    auto* reasonLabel = new QLabel(QStringLiteral("Motivo SAT"), body);
    auto* reasons = new QComboBox(body);
    reasons->setObjectName(QStringLiteral("cancelReasonChoice"));
    for (const CfdiCancelReason reason : cfdiCancelReasons)
        reasons->addItem(cfdiCancelReasonText(reason), int(reason));
    // Motive 02 is preselected, so the dialog opens without the substitute UUID row.
    reasons->setCurrentIndex(reasons->findData(int(CfdiCancelReason::errorNoRelation)));
    reasonLabel->setBuddy(reasons);
    column->addWidget(reasonLabel);
    column->addWidget(reasons);
    auto* substitute = new QLineEdit(body);
    substitute->setObjectName(QStringLiteral("substituteUuidField"));
    QWidget* substituteRow = substituteBox(substitute, body);
    column->addWidget(substituteRow);
    const auto chosenReason = [reasons] { return CfdiCancelReason(reasons->currentData().toInt()); };
    // Set once by hand, since the selection above was made before the handler below was connected.
    substituteRow->setVisible(chosenReason() == CfdiCancelReason::errorWithRelation);
    QObject::connect(reasons, &QComboBox::currentIndexChanged, substituteRow, [=] {
        substituteRow->setVisible(chosenReason() == CfdiCancelReason::errorWithRelation);
    });
    reserveDialogWidth(*column, cancelDialogWidth);

    const QString folio = invoiceFolio(document);
    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(
        &context, (stamped ? QStringLiteral("Cancelar CFDI ") : QStringLiteral("Anular documento ")) + folio,
        body);
    dialog->setObjectName(QStringLiteral("cancelInvoiceDialog"));
    dialog->addAction(QStringLiteral("Cerrar"), closed);
    dialog->addAction(stamped ? QStringLiteral("Solicitar cancelación") : QStringLiteral("Anular"), confirmed,
                      true);
    // The task starts running at the call, so the dialog is already being asked when the focus is
    // set; awaiting comes after that.
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    reasons->setFocus();
    const std::optional<int> answer = co_await asking;
    // A null pointer means the dialog was destroyed during the wait, and the widgets read below
    // went with it.
    if (dialog == nullptr)
        co_return;
    const CfdiCancelReason reason = chosenReason();
    const QString substituteUuid = substitute->text();
    dialog->deleteLater();
    // An empty answer, from a dialog dismissed without a button, also differs from confirmed and
    // cancels nothing.
    if (answer != confirmed || !stillShown(screen))
        co_return;
    try {
        // A refusal arrives as an exception, which skips the success message and shows its own
        // text instead.
        store.cancelInvoice(document.id, reason, substituteUuid);
        showMessage(screen, QStringLiteral("Documento %1 anulado").arg(folio));
    } catch (const std::exception& failure) {
        showMessage(screen, failureText(failure));
    }
}

} // namespace velto
