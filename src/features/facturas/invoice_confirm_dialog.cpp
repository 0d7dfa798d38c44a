/*
 * Shows the total of a ticket and the customer's stored fiscal data, read only, and waits for a
 * yes or no. Nothing is saved or sent here; the caller acts on the returned bool. The sale and
 * customer are read only before the wait, so their references need not last beyond it.
 */
#include "features/facturas/invoice_confirm_dialog.h"

#include "domain/models/customers/customer.h"
#include "domain/models/sales/sale.h"
#include "features/facturas/invoice_texts.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int confirmDialogWidth = 420;

} // namespace

QCoro::Task<bool> confirmInvoice(QWidget& context, const Sale& sale, const Customer& customer) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* total = invoiceBoldText(QStringLiteral("Total ") + moneyOf(sale.currency, sale.total), body);
    total->setObjectName(QStringLiteral("invoiceConfirmTotal"));
    column->addWidget(total);
    // A field the customer lacks leaves its label with nothing after it; completeness is for the
    // caller to check beforehand.
    const QStringList lines{
        QStringLiteral("RFC: ") + customer.rfc.value_or(QString()),
        QStringLiteral("Razón social: ") + customer.legalName.value_or(QString()),
        QStringLiteral("CP fiscal: ") + customer.fiscalZip.value_or(QString()),
        QStringLiteral("Régimen: ") + customer.taxRegime.value_or(QString()),
        QStringLiteral("Uso CFDI: ") + customer.cfdiUse.value_or(QString()),
    };
    for (const QString& line : lines) {
        auto* label = new QLabel(line, body);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    column->addWidget(
        invoiceSmallText(QStringLiteral("PAC/CSD no configurados: se guardará la solicitud pendiente. "
                                        "No se inventará UUID ni se marcará como timbrada."),
                         body));
    reserveDialogWidth(*column, confirmDialogWidth);

    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(&context, QStringLiteral("Confirmar factura · ticket #") + sale.folio(), body);
    dialog->setObjectName(QStringLiteral("invoiceConfirmDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    QPushButton* const confirming = dialog->addAction(QStringLiteral("Confirmar"), dialogConfirmed, true);
    // Asking starts at the call, which lets the focus go to the confirm button before the
    // coroutine suspends, so that the keyboard acts on it first.
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    confirming->setFocus();
    const std::optional<int> answer = co_await asking;
    // The pointer is null when the dialog was already destroyed during the wait.
    if (dialog != nullptr)
        dialog->deleteLater();
    // A dismissal without a button gives an empty answer, which compares unequal and returns
    // false.
    co_return answer == dialogConfirmed;
}

} // namespace velto
