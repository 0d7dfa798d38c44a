/*
 * Asks a customer over WhatsApp to confirm an appointment, in a coroutine that may pause for a
 * phone dialog. Customer and consent are checked first, then a number is taken from the stored
 * phone or typed in and saved, and last the chat link is opened. Screen, dialog and stored records
 * can change during the pause, so they are checked or read again after it.
 */
#include "features/agenda/appointment_whatsapp.h"

#include "core/blank_text.h"
#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/agenda/stored_appointment.h"
#include "features/clientes/contact_links.h"
#include "platform/platform.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"
#include "widgets/still_shown.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int phoneDialogWidth = 400;

} // namespace

// The customer is taken by value, so the dialog keeps its own copy while the coroutine is
// suspended.
QCoro::Task<std::optional<QString>> askWhatsAppPhone(QWidget& context, Customer customer) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    reserveDialogWidth(*column, phoneDialogWidth);
    QLabel* const line = mutedNote(
        isBlank(customer.phone)
            ? QStringLiteral("Este cliente no tiene teléfono guardado.")
            : QStringLiteral("El teléfono está guardado, pero falta completar o corregir su formato "
                             "para WhatsApp."),
        body);
    line->setObjectName(QStringLiteral("whatsAppPhoneNote"));
    column->addWidget(line);
    column->addSpacing(12);
    auto* phone = new QLineEdit(customer.phone.value_or(QString()), body);
    phone->setObjectName(QStringLiteral("whatsAppPhone"));
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(captionedField(QStringLiteral("Teléfono con lada"), phone, body));
    column->addSpacing(4);
    column->addWidget(mutedNote(QStringLiteral("México: 10 dígitos. Otro país: +código y número."), body));

    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(&context, QStringLiteral("WhatsApp de ") + customer.name, body);
    dialog->setObjectName(QStringLiteral("whatsAppPhoneDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    QPushButton* const proceed =
        dialog->addAction(QStringLiteral("Guardar y continuar"), dialogConfirmed, true);
    // The button follows the same parse that sendAppointmentWhatsApp applies to the returned
    // number.
    const auto allow = [proceed](const QString& text) {
        proceed->setEnabled(mxWhatsAppDigits(text).has_value());
    };
    // textChanged reports later edits only, so the prefilled phone has to be judged once by hand.
    allow(phone->text());
    QObject::connect(phone, &QLineEdit::textChanged, proceed, allow);

    // A QCoro task runs at once up to its first suspension, so the focus can be set while the
    // answer is still pending.
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    phone->setFocus();
    const std::optional<int> answer = co_await asking;
    // The dialog can be destroyed during the wait, for example along with its parent; the phone
    // field may be gone with it and must not be read.
    if (dialog == nullptr)
        co_return std::nullopt;
    const QString entered = phone->text().trimmed();
    dialog->deleteLater();
    // The number is parsed again here, so the result does not depend on the button state alone.
    if (answer != dialogConfirmed || !mxWhatsAppDigits(entered))
        co_return std::nullopt;
    co_return entered;
}

QCoro::Task<> sendAppointmentWhatsApp(QWidget& context, VeltoStore& store, Appointment appointment) {
    // Taken before the first co_await, as the reference itself cannot tell whether the widget
    // still exists.
    const QPointer<QWidget> screen(&context);
    const Customer* customer = store.customerById(appointment.customerId);
    if (customer == nullptr) {
        showMessage(&context,
                    QStringLiteral("Esta reserva no tiene un cliente disponible. Edita la reserva y "
                                   "selecciona al cliente."));
        co_return;
    }
    // Either flag is enough to refuse: doNotContact wins even when appointment messages are
    // allowed.
    if (customer->doNotContact || !customer->allowAppointmentMessages) {
        showMessage(&context, QStringLiteral("Este cliente no autoriza mensajes de citas."));
        co_return;
    }
    std::optional<QString> digits = mxWhatsAppDigits(customer->phone);
    if (!digits) {
        const std::optional<QString> entered = co_await askWhatsAppPhone(context, *customer);
        if (!entered)
            co_return;
        // Read again: a change of the customer that landed while the dialog was open stays.
        const Customer* current = store.customerById(appointment.customerId);
        if (current == nullptr)
            co_return;
        // Starts from the record just read, so the phone is the only field this save changes.
        Customer corrected = *current;
        corrected.phone = *entered;
        store.saveCustomer(corrected);
        // By now the corrected phone is saved; if the screen is no longer shown, no chat is
        // opened.
        if (!stillShown(screen))
            co_return;
        digits = mxWhatsAppDigits(*entered);
    }

    const QUrl chat = whatsAppChatUrl(digits, store.holdWhatsAppText(appointment));
    if (store.platformServices().openUrl(chat)) {
        // The appointment passed in may be older than the stored one after the dialog, so the
        // stored one is marked when it can be found.
        Appointment sent = storedAppointment(store, appointment.id).value_or(appointment);
        store.markWhatsAppSent(sent);
        co_return;
    }
    showMessage(screen, QStringLiteral("No se pudo abrir WhatsApp"));
}

} // namespace velto
