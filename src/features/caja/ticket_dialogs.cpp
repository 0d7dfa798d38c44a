/*
 * Asks for a single number in a small dialog and applies it to the open ticket, as a discount or
 * as points to redeem. One helper builds the dialog, a second waits for it and reads the field,
 * and the two public coroutines parse the text and write it to the store under runGuarded.
 * Cancelling, or losing the screen during the wait, leaves the ticket untouched.
 */
#include "features/caja/ticket_dialogs.h"

#include "core/decimal_text.h"
#include "data/store/velto_store.h"
#include "widgets/guarded_action.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

// The field is a plain pointer to a widget inside the dialog, so it may be read only while the
// dialog pointer is not null.
struct FieldDialog {
    QPointer<ResponsiveDialog> dialog;
    QLineEdit* field;
};

FieldDialog fieldDialog(QWidget* context, const QString& title, const QString& label, const QString& initial,
                        const QString& fieldName, const QString& note = {}) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(label, body);
    // Object names derive from the field's: "discountField" gives "discountFieldLabel" here and
    // "discountFieldDialog" below.
    caption->setObjectName(fieldName + QStringLiteral("Label"));
    auto* field = new QLineEdit(initial, body);
    field->setObjectName(fieldName);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Typing at once replaces the current value instead of adding to it.
    field->selectAll();
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
    if (!note.isEmpty()) {
        auto* hint = new QLabel(note, body);
        hint->setProperty("veltoRole", QStringLiteral("muted"));
        layout->addWidget(hint);
    }
    auto* dialog = new ResponsiveDialog(context, title, body);
    dialog->setObjectName(fieldName + QStringLiteral("Dialog"));
    dialog->addAction(QStringLiteral("Cancelar"), 0);
    dialog->addAction(QStringLiteral("Aplicar"), dialogConfirmed, true);
    field->setFocus();
    return {dialog, field};
}

// The text of the field when "Aplicar" closed the dialog.
QCoro::Task<std::optional<QString>> answerOf(FieldDialog asked) {
    const std::optional<int> answer = co_await asked.dialog->ask();
    std::optional<QString> text;
    // The dialog may have been destroyed during the wait, and its field with it. The result is
    // then empty, just as when it was cancelled.
    if (asked.dialog != nullptr) {
        if (answer == dialogConfirmed)
            text = asked.field->text();
        asked.dialog->deleteLater();
    }
    co_return text;
}

} // namespace

QCoro::Task<> askDiscount(QWidget* context, VeltoStore& store) {
    const QPointer<QWidget> screen = context;
    // Two fixed decimals: 12.5 is offered as "12.50".
    const QString current = QString::number(store.state().ticket.cartManualDiscountMxn, 'f', 2);
    const std::optional<QString> text =
        co_await answerOf(fieldDialog(context, QStringLiteral("Descuento MXN"), QStringLiteral("Monto"),
                                      current, QStringLiteral("discountField")));
    // A confirmed text that cannot be read as a decimal sends 0, unlike cancelling, which sends
    // nothing.
    if (text && screen != nullptr)
        runGuarded(*screen, [&] { store.setCartManualDiscountMxn(parseDecimalText(*text).value_or(0)); });
}

QCoro::Task<> askLoyaltyPoints(QWidget* context, VeltoStore& store) {
    const QPointer<QWidget> screen = context;
    // This reference into the store's state is read only while the dialog is being built, not
    // after the wait.
    const OpenTicket& ticket = store.state().ticket;
    // Without a customer the maximum shown is 0. It only feeds the label; the typed number is not
    // compared with it here.
    const qint64 most = ticket.ticketCustomer ? ticket.ticketCustomer->loyaltyPoints : 0;
    const std::optional<QString> text = co_await answerOf(
        fieldDialog(context, QStringLiteral("Canjear puntos"), QStringLiteral("Puntos (máx %1)").arg(most),
                    QString::number(ticket.loyaltyRedeem), QStringLiteral("pointsField"),
                    QStringLiteral("1 punto = $1 MXN")));
    if (!text || screen == nullptr)
        co_return;
    const QString digits = text->trimmed();
    // Signs and decimal points fail the test, so "-5" and "1.5" become 0, while " 20 " is trimmed
    // to 20. The value_or covers digits that parseIntegerText gives no number for.
    const bool whole = !digits.isEmpty() && std::ranges::all_of(digits, [](QChar c) { return c.isDigit(); });
    runGuarded(*screen, [&] { store.setLoyaltyRedeem(whole ? parseIntegerText(digits).value_or(0) : 0); });
}

} // namespace velto
