/*
 * Shows an invoice's state with the actions open to the current user, and runs the one picked. The
 * body is built from a private copy of the invoice, then the coroutine waits on the sheet.
 * Printing, sharing and stamping run from their buttons during that wait and do not close the
 * sheet themselves. Cancelling works differently: its button only sets a flag and closes the
 * sheet, and the cancel dialog opens once the wait is over.
 */
#include "features/facturas/invoice_actions.h"

#include "core/count_text.h"
#include "data/store/velto_store.h"
#include "domain/fiscal/cfdi_catalog.h"
#include "features/facturas/invoice_action_button.h"
#include "features/facturas/invoice_cancel_dialog.h"
#include "features/facturas/invoice_labels.h"
#include "features/facturas/invoice_pdf.h"
#include "features/facturas/invoice_stamping.h"
#include "features/facturas/invoice_texts.h"
#include "widgets/guarded_action.h"
#include "widgets/responsive_dialog.h"
#include "widgets/still_shown.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int invoiceSheetWidth = 420;

// The cancelled state is tested first, so a cancelled invoice gets the cancelled title whether or
// not it has a UUID. Only the others are split into stamped and internal ones.
QString invoiceSheetTitle(const Invoice& invoice) {
    if (invoice.status == InvoiceStatus::cancelled) {
        // A document that never received a fiscal UUID was only ever internal.
        const QString kind =
            invoice.uuid.trimmed().isEmpty() ? QStringLiteral("Documento") : QStringLiteral("CFDI");
        return QStringLiteral("%1 %2 cancelado").arg(kind, invoiceFolio(invoice));
    }
    if (invoice.isStamped())
        return QStringLiteral("CFDI ") + invoiceFolio(invoice);
    return QStringLiteral("Documento interno ") + invoiceFolio(invoice);
}

// A document that does not count as stamped shows its status label where the UUID would stand.
QString stateLine(const Invoice& invoice) {
    if (invoice.isStamped())
        return QStringLiteral("UUID ") + invoice.uuid;
    return QStringLiteral("Sin UUID SAT · ") + invoiceStatusLabel(invoice.status);
}

// The object name gives the widget a fixed handle that does not depend on its visible text.
QLabel* namedLine(const QString& name, const QString& text, QWidget* parent) {
    QLabel* line = invoiceSmallText(text, parent);
    line->setObjectName(name);
    return line;
}

InvoiceActionButton* namedButton(const QString& name, const QString& text, const QString& icon,
                                 const QString& role, QWidget* parent) {
    auto* button = new InvoiceActionButton(text, icon, role, parent);
    button->setObjectName(name);
    return button;
}

// The lines that describe the document as it is now.
void addStateLines(QVBoxLayout& column, const Invoice& document, QWidget* body) {
    column.addWidget(namedLine(
        QStringLiteral("invoiceReceptorLine"),
        document.receptorRfc + QStringLiteral("  ") + moneyOf(document.currency, document.total), body));
    column.addWidget(namedLine(QStringLiteral("invoiceStateLine"), stateLine(document), body));
    column.addWidget(namedLine(QStringLiteral("invoicePaymentLine"),
                               document.paymentMethod + QStringLiteral(" · ") +
                                   CfdiCatalog::paymentFormLabel(document.paymentForm),
                               body));
    // Without concepts the line is left out instead of showing a count of zero.
    if (!document.concepts.empty())
        column.addWidget(
            namedLine(QStringLiteral("invoiceConceptsLine"),
                      countText(static_cast<qint64>(document.concepts.size()), u"concepto", u"conceptos") +
                          QStringLiteral(" en snapshot fiscal"),
                      body));
}

// What the user may do with the document: everyone prints and shares it; an administrator also tries
// to stamp a live one that is not stamped and cancels a live one.
struct SheetActions {
    // `print` and `share` are set for every document. The other two stay null when the action is
    // not offered, so they must be tested before use.
    InvoiceActionButton* print;
    InvoiceActionButton* share;
    InvoiceActionButton* stamp = nullptr;
    InvoiceActionButton* annul = nullptr;
};

// Creates the buttons in the order they appear and returns them unconnected; the caller attaches
// the handlers. An administrator gets four for a live unstamped document and three for a live
// stamped one. A cancelled document, or a user who is not an administrator, gets two.
SheetActions addActions(QVBoxLayout& column, const Invoice& document, bool admin, QWidget* body) {
    const bool live = document.status != InvoiceStatus::cancelled;
    SheetActions actions{.print =
                             namedButton(QStringLiteral("invoicePrintButton"), QStringLiteral("Imprimir PDF"),
                                         QStringLiteral("print"), QStringLiteral("filled"), body),
                         .share = namedButton(QStringLiteral("invoiceShareButton"),
                                              QStringLiteral("Compartir PDF (WhatsApp / correo)"),
                                              QStringLiteral("picture_as_pdf"), QString(), body)};
    column.addWidget(actions.print);
    column.addWidget(actions.share);
    if (admin && live && !document.isStamped()) {
        actions.stamp =
            namedButton(QStringLiteral("invoiceStampButton"), QStringLiteral("Timbrar CFDI (no configurado)"),
                        QStringLiteral("verified"), QString(), body);
        column.addWidget(actions.stamp);
    }
    if (admin && live) {
        // The same button serves both kinds of document; only its label tells whether a CFDI or an
        // internal document is being cancelled.
        actions.annul = namedButton(QStringLiteral("invoiceAnnulButton"),
                                    document.isStamped() ? QStringLiteral("Cancelar CFDI")
                                                         : QStringLiteral("Anular documento interno"),
                                    QStringLiteral("block"), QStringLiteral("text"), body);
        column.addWidget(actions.annul);
    }
    return actions;
}

} // namespace

QCoro::Task<> showInvoiceActions(QWidget& context, VeltoStore& store, Platform& platform,
                                 const Invoice& invoice) {
    // The caller's document may be replaced by a reload while the sheet is open.
    const Invoice document = invoice;
    // Follows the calling widget through the wait and turns null if it is destroyed, which a plain
    // reference could not show.
    const QPointer<QWidget> screen(&context);
    const std::optional<AppUser>& user = store.state().currentUser;
    // Worked out once, before the wait: the buttons offered do not change while the sheet is open.
    // With no user signed in it is false.
    const bool admin = user && user->role == UserRole::admin;

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    addStateLines(*column, document, body);
    column->addSpacing(8);
    const SheetActions actions = addActions(*column, document, admin, body);
    reserveDialogWidth(*column, invoiceSheetWidth);

    const QPointer<ResponsiveDialog> sheet =
        new ResponsiveDialog(&context, invoiceSheetTitle(document), body);
    sheet->setObjectName(QStringLiteral("invoiceActionsSheet"));
    // `document` and `actions` are captured by reference, which works because they live in the
    // coroutine's frame while it waits. The sheet is the connection's context, so the handler is
    // dropped when the sheet is destroyed.
    QObject::connect(actions.print, &QPushButton::clicked, sheet, [&store, &platform, &document, &actions] {
        // Run through the guard with the pressed button as its widget, as sharing is below.
        runGuarded(*actions.print, [&] { printInvoicePdf(store, platform, document); });
    });
    QObject::connect(actions.share, &QPushButton::clicked, sheet, [&store, &platform, &document, &actions] {
        runGuarded(*actions.share, [&] { shareInvoicePdf(store, platform, document); });
    });
    if (actions.stamp != nullptr)
        QObject::connect(actions.stamp, &QPushButton::clicked, sheet, [&store, &document, &actions] {
            attemptInvoiceStamping(*actions.stamp, store, document);
        });
    // Carries the decision out of the sheet. It stays false when the sheet is closed in any other
    // way, so dismissing it cancels nothing.
    bool annulling = false;
    if (actions.annul != nullptr)
        QObject::connect(actions.annul, &QPushButton::clicked, sheet, [&annulling, dialog = sheet.data()] {
            annulling = true;
            // Closes the sheet so that the wait below ends; the cancel dialog then opens after
            // this sheet and not on top of it.
            dialog->accept();
        });

    QCoro::Task<std::optional<int>> asking = sheet->ask();
    // Printing gets the focus, so a keyboard user starts on the first action.
    actions.print->setFocus();
    // The answer is not used, since `annulling` already says all that matters afterwards.
    co_await asking;
    // Null when the sheet was destroyed during the wait, for instance together with its parent;
    // then there is nothing left to release.
    if (sheet != nullptr)
        sheet->deleteLater();
    // The screen is checked before it is dereferenced, because it may have gone during the wait.
    // The dialog gets this coroutine's own copy of the invoice, which stays alive until the
    // awaited call ends.
    if (annulling && stillShown(screen))
        co_await showCancelInvoice(*screen, store, document);
}

} // namespace velto
