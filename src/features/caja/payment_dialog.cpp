/*
 * Takes the payment for the open ticket. PaymentPanel keeps a list of payment drafts, shows one
 * row for each and weighs them against the total, enabling the confirm button only while the
 * balance is acceptable. payTicket opens the panel with one draft for the whole total, waits for
 * the answer, checks that the ticket is still the same and then checks out. Its failures are shown
 * as messages on the page.
 */
#include "features/caja/payment_dialog.h"

#include "core/errors.h"
#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/caja/payment_row.h"
#include "features/caja/post_checkout_flow.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"
#include "widgets/still_shown.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace velto {

namespace {

// Two decimals with a point and no grouping, whatever the locale: 1234.5 becomes "1234.50".
QString amountText(double amount) {
    return QString::number(amount, 'f', 2);
}

} // namespace

// `offered` must not be empty, because a new payment starts with its first method; payTicket
// checks this beforehand. The first draft is added last, as adding it fills the row layout and
// writes to the status label, which both have to exist by then.
PaymentPanel::PaymentPanel(std::vector<PaymentMethodDefinition> offered, PaymentDraft first, double totalMxn,
                           double rate, QWidget* parent)
    : QWidget(parent)
    , methods(std::move(offered))
    , totalMxn(totalMxn)
    , rate(rate) {
    // Wide enough for the fields of a payment to stand side by side.
    setMinimumWidth(500);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* total = new QLabel(QStringLiteral("Total: ") + money().format(totalMxn), this);
    total->setObjectName(QStringLiteral("paymentTotal"));
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    auto* note = new QLabel(
        QStringLiteral(
            "Divide el cobro por forma y moneda. El excedente en efectivo se entrega como cambio."),
        this);
    note->setWordWrap(true);
    note->setProperty("veltoRole", QStringLiteral("muted"));
    QFont small = note->font();
    small.setPixelSize(12);
    note->setFont(small);
    rows = new QVBoxLayout;
    rows->setSpacing(8);
    auto* add = new QPushButton(QStringLiteral("Agregar forma de pago"), this);
    add->setObjectName(QStringLiteral("addPayment"));
    add->setProperty("veltoRole", QStringLiteral("text"));
    add->setIcon(materialIcon(QStringLiteral("add"), VeltoTheme::of(this).colors.primary));
    connect(add, &QPushButton::clicked, this, [this] {
        // A new payment starts without an amount set here, and the focus moves to its row, which
        // is the last one after the rebuild.
        PaymentDraft added;
        added.method = methods.front();
        addDraft(std::move(added));
        if (!rows->isEmpty())
            rows->itemAt(rows->count() - 1)->widget()->setFocus();
    });
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("paymentStatus"));
    status->setFont(bold);

    layout->addWidget(total);
    layout->addWidget(note);
    layout->addLayout(rows);
    layout->addWidget(add, 0, Qt::AlignLeft);
    layout->addWidget(status);
    addDraft(std::move(first));
}

// The button belongs to the dialog, which is built around the panel, so it arrives later than the
// first status. The update brings it in line with the payments already there.
void PaymentPanel::setConfirmButton(QPushButton* button) {
    confirm = button;
    updateStatus();
}

PaymentBalance PaymentPanel::balance() const {
    return balancePayments(payments(), totalMxn, rate);
}

void PaymentPanel::addDraft(PaymentDraft draft) {
    drafts.push_back(std::move(draft));
    rebuildRows();
}

// Makes the rows anew whenever a draft is added or removed. Each row remembers its position in
// `drafts`, and after a removal the old positions would point at the wrong payment.
void PaymentPanel::rebuildRows() {
    // Taking an item out of a layout deletes neither the item nor its widget, so both are deleted
    // here.
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (std::size_t at = 0; at < drafts.size(); ++at) {
        auto* row = new PaymentRow(drafts[at], methods, drafts.size() > 1, this);
        connect(row, &PaymentRow::changed, this, &PaymentPanel::updateStatus);
        // Removing deletes the row that asks, so it waits for the event loop.
        connect(row, &PaymentRow::removeRequested, this, [this, at] {
            QTimer::singleShot(0, this, [this, at] {
                drafts.erase(drafts.begin() + static_cast<std::ptrdiff_t>(at));
                rebuildRows();
            });
        });
        rows->addWidget(row);
    }
    updateStatus();
}

void PaymentPanel::updateStatus() {
    const PaymentBalance current = balance();
    status->setText(paymentStatusText(current));
    status->setProperty("veltoRole", current.acceptable() ? QString() : QStringLiteral("error"));
    // A style sheet does not look again at a property changed after the widget was styled;
    // unpolishing and polishing makes the new role show.
    status->style()->unpolish(status);
    status->style()->polish(status);
    // There is no button yet while the constructor adds the first draft.
    if (confirm != nullptr)
        confirm->setEnabled(current.acceptable());
}

QCoro::Task<> payTicket(QWidget* context, VeltoStore& store) {
    const QPointer<QWidget> screen = context;
    try {
        const std::vector<PaymentMethodDefinition> methods = store.activePaymentMethods();
        // Without a method there is nothing to offer, and the panel needs at least one.
        if (methods.empty()) {
            showMessage(screen, QStringLiteral(
                                    "No hay métodos de pago activos. Actívalos en Más → Métodos de pago."));
            co_return;
        }
        const OpenTicket& ticket = store.state().ticket;
        // The common case needs no typing: one payment by the first active method, for the whole
        // total in the ticket's own currency.
        PaymentDraft first;
        first.method = methods.front();
        first.currency = ticket.ticketCurrency;
        first.amount = amountText(store.cartTotalIn(ticket.ticketCurrency));
        const double rate = store.rateFor(ticket.ticketFxBook);
        // The currency is copied because `ticket` refers to the store's live state, which may
        // change while the dialog is open.
        const MoneyCurrency currency = ticket.ticketCurrency;
        // Kept for the comparison after the wait, where half a cent or more counts as a change:
        // 250.00 against 250.01 stops the checkout, 250.00 against 250.001 does not.
        const double totalMxn = store.cartTotalIn(MoneyCurrency::mxn);
        auto* panel = new PaymentPanel(methods, first, totalMxn, rate);
        const QPointer<ResponsiveDialog> dialog =
            new ResponsiveDialog(context, QStringLiteral("Cobrar"), panel, std::nullopt, true);
        dialog->setObjectName(QStringLiteral("paymentDialog"));
        dialog->addAction(QStringLiteral("Cancelar"), 0);
        panel->setConfirmButton(dialog->addAction(QStringLiteral("Confirmar"), dialogConfirmed, true));

        const std::optional<int> answer = co_await dialog->ask();
        // Null when the dialog was destroyed during the wait; the panel must not be read then.
        if (dialog == nullptr)
            co_return;
        // Read while the dialog and its panel still exist.
        const std::vector<SalePayment> payments = panel->payments();
        dialog->deleteLater();
        if (answer != dialogConfirmed || !stillShown(screen))
            co_return;
        // The payments were taken for the ticket the dialog showed, not for one changed meanwhile.
        if (store.state().ticket.ticketCurrency != currency ||
            std::abs(store.cartTotalIn(MoneyCurrency::mxn) - totalMxn) >= 0.005)
            throw StateError(
                QStringLiteral("El ticket cambió mientras se cobraba; revisa el total y cobra de nuevo"));
        // The first payment's method is passed as the sale's method, next to the full list of
        // payments. If checkout throws, the message below is shown and the closing steps are not
        // reached.
        const Sale sale = store.checkout(payments.front().method, payments);
        // The page was found shown above and nothing has been awaited since.
        co_await showSaleDone(*screen, store, sale);
    } catch (const std::exception& failure) {
        showMessage(screen, failureText(failure));
    }
}

} // namespace velto
