/*
 * Runs the kiosk's dialogs as coroutines: choosing how to pay, sending the order to the counter,
 * and leaving the kiosk with an administrator's credentials. The payment choice leads straight
 * into sending, which first parks the cart in the store and then shows the folio it got. The page
 * may go away during a wait, so page and dialogs are held by guarded pointers and tested
 * afterwards. The store is held by reference and has to outlive the coroutines.
 */
#include "features/caja/kiosk_routines.h"

#include "data/store/velto_store.h"
#include "theme/velto_theme.h"
#include "widgets/failure_text.h"
#include "widgets/icon_glyph.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"
#include "widgets/still_shown.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

namespace {

// A pixel size of 0 keeps the label's own font size.
QLabel* centred(const QString& text, QWidget* parent, int pixelSize = 0, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// A card of the payment choice: icon, title and description, pressed as a whole.
QPushButton* optionCard(const QString& icon, const QString& title, const QString& text, QWidget* parent) {
    auto* card = new QPushButton(parent);
    card->setMinimumHeight(72);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 14, 10);
    row->addWidget(new IconGlyph(icon, 28, primaryTone, card));
    auto* texts = new QVBoxLayout;
    // The labels lie on top of the button, but a plain QLabel lets mouse presses through to its
    // parent, so a click on the text still presses the card.
    auto* heading = new QLabel(title, card);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* detail = new QLabel(text, card);
    detail->setWordWrap(true);
    detail->setProperty("veltoRole", QStringLiteral("muted"));
    texts->addWidget(heading);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    return card;
}

} // namespace

// Shows the total and two ways to pay, then goes on according to the dialog's result. The try
// block also covers sendKioskOrder, so whatever escapes from it ends as a message on the page.
QCoro::Task<> chooseKioskPayment(QWidget* context, VeltoStore& store) {
    const QPointer<QWidget> screen = context;
    try {
        // Taken once, so that the amount and its format are in the same currency.
        const MoneyCurrency currency = store.state().ticket.ticketCurrency;
        auto* body = new QWidget;
        body->setMinimumWidth(380);
        auto* layout = new QVBoxLayout(body);
        layout->setSpacing(12);
        layout->addWidget(centred(QStringLiteral("¿Cómo quieres pagar?"), body, 20, true));
        auto* total = centred(moneyOf(currency, store.cartTotalIn(currency)), body, 30, true);
        total->setObjectName(QStringLiteral("kioskTotal"));
        layout->addWidget(total);

        QPushButton* card =
            optionCard(QStringLiteral("credit_card"), QStringLiteral("Pagar ahora con tarjeta"),
                       QStringLiteral("Disponible cuando se conecte la terminal de pago."), body);
        card->setObjectName(QStringLiteral("payByCard"));
        auto* soon = new QLabel(QStringLiteral("Próximamente"), card);
        soon->setProperty("veltoRole", QStringLiteral("muted"));
        card->layout()->addWidget(soon);
        // The card is shown but cannot be pressed, and nothing is connected to it; the counter is
        // the only way on.
        card->setEnabled(false);
        layout->addWidget(card);

        QPushButton* counter =
            optionCard(QStringLiteral("storefront"), QStringLiteral("Pagar en mostrador"),
                       QStringLiteral("Recibe un folio y paga con el personal de caja."), body);
        counter->setObjectName(QStringLiteral("payAtCounter"));
        counter->layout()->addWidget(new IconGlyph(QStringLiteral("arrow_forward"), 20, mutedTone, counter));
        layout->addWidget(counter);
        auto* back = new QPushButton(QStringLiteral("Regresar al pedido"), body);
        back->setObjectName(QStringLiteral("backToOrder"));
        back->setProperty("veltoRole", QStringLiteral("text"));
        layout->addWidget(back, 0, Qt::AlignHCenter);

        const QPointer<ResponsiveDialog> sheet = new ResponsiveDialog(context, QString(), body);
        sheet->setObjectName(QStringLiteral("kioskPaymentSheet"));
        // The two buttons differ only in the result they leave: accepted means paying at the
        // counter, rejected means going back to the order.
        QObject::connect(counter, &QPushButton::clicked, sheet.data(), &QDialog::accept);
        QObject::connect(back, &QPushButton::clicked, sheet.data(), &QDialog::reject);
        // Enter or Space then chooses the counter without a click.
        counter->setFocus();
        co_await sheet->ask();
        // The sheet is a child of the page and may have been destroyed with it during the wait;
        // then there is no answer to read.
        if (sheet == nullptr)
            co_return;
        const bool atCounter = sheet->result() == QDialog::Accepted;
        // Deleted through the event loop, as the sheet may still be finishing the signal that
        // resumed this coroutine.
        sheet->deleteLater();
        // The cart is only parked while the page is still shown; otherwise the order stays as it
        // was.
        if (atCounter && stillShown(screen))
            co_await sendKioskOrder(screen, store);
    } catch (const std::exception& failure) {
        showMessage(screen, failureText(failure));
    }
}

// Parks the cart before anything is shown, so the folio on screen belongs to an order already in
// the store. A failure to park is shown as a message and ends the routine without the
// confirmation.
QCoro::Task<> sendKioskOrder(QWidget* context, VeltoStore& store) {
    const QPointer<QWidget> screen = context;
    std::optional<HeldCart> order;
    try {
        order = store.suspendCart(true);
    } catch (const std::exception& failure) {
        showMessage(screen, failureText(failure));
        co_return;
    }
    // The order is parked by now and stays so; only its confirmation is left out when the page is
    // gone.
    if (!stillShown(screen))
        co_return;
    auto* body = new QWidget;
    body->setMinimumWidth(360);
    auto* layout = new QVBoxLayout(body);
    layout->setSpacing(12);
    layout->addWidget(new IconGlyph(QStringLiteral("check_circle"), 52, primaryTone, body), 0,
                      Qt::AlignHCenter);
    // A folio of 27 reads "Pedido K-27 enviado"; an order without a folio reads K-0.
    auto* title =
        centred(QStringLiteral("Pedido K-%1 enviado").arg(order->folio.value_or(0)), body, 22, true);
    title->setObjectName(QStringLiteral("kioskOrderTitle"));
    layout->addWidget(title);
    layout->addWidget(
        centred(QStringLiteral("Pasa al mostrador, indica tu folio y realiza el pago. Tu compra se "
                               "registrará cuando el cajero confirme el cobro."),
                body));
    const QPointer<ResponsiveDialog> done = new ResponsiveDialog(screen, QString(), body);
    done->setObjectName(QStringLiteral("kioskOrderSent"));
    done->setActionsAlignment(Qt::AlignHCenter);
    done->addAction(QStringLiteral("Nuevo pedido"), dialogConfirmed, true);
    // The answer is not used: whichever way the dialog closes, there is nothing more to do.
    co_await done->ask();
    if (done != nullptr)
        done->deleteLater();
}

// Asks for a user and password and locks the store once they are accepted. The check runs while
// the dialog is open, so a wrong entry can be corrected in place; the lock comes only after the
// dialog has closed.
QCoro::Task<> requestKioskExit(QWidget* context, VeltoStore& store) {
    auto* body = new QWidget;
    body->setMinimumWidth(360);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* intro = new QLabel(QStringLiteral("Ingresa las credenciales de un administrador."), body);
    intro->setWordWrap(true);
    auto* user = new QLineEdit(body);
    user->setObjectName(QStringLiteral("adminUser"));
    user->setPlaceholderText(QStringLiteral("Usuario admin"));
    user->setAccessibleName(QStringLiteral("Usuario admin"));
    // Keeps an on-screen keyboard from changing or capitalising the user name as it is typed.
    user->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    auto* password = new QLineEdit(body);
    password->setObjectName(QStringLiteral("adminPassword"));
    password->setPlaceholderText(QStringLiteral("Contraseña"));
    password->setAccessibleName(QStringLiteral("Contraseña"));
    password->setEchoMode(QLineEdit::Password);
    auto* error = new QLabel(body);
    error->setObjectName(QStringLiteral("kioskExitError"));
    error->setProperty("veltoRole", QStringLiteral("error"));
    // Hidden, the label takes no room in the layout until there is an error to show.
    error->setVisible(false);
    layout->addWidget(intro);
    layout->addWidget(user);
    layout->addWidget(password);
    layout->addWidget(error);
    // The error goes away as soon as either field is edited, so it does not stand beside an entry
    // that has not been tried yet.
    const auto clearError = [error] { error->setVisible(false); };
    QObject::connect(user, &QLineEdit::textEdited, error, clearError);
    QObject::connect(password, &QLineEdit::textEdited, error, clearError);

    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(context, QStringLiteral("Salir del modo kiosco"), body);
    dialog->setObjectName(QStringLiteral("kioskExitDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), 0);
    QPushButton* unlock = dialog->addAction(QStringLiteral("Desbloquear"), dialogConfirmed, true);
    // Only accepted credentials close the dialog; anything else keeps it open with the error. Enter in
    // either field presses "Desbloquear".
    QObject::disconnect(unlock, &QPushButton::clicked, dialog.data(), nullptr);
    // A coroutine's locals stay in place across co_await, so the handler can set this by reference
    // while the dialog is open. It stays false when the dialog is cancelled or dismissed.
    bool authorized = false;
    const auto authorize = [&store, &authorized, dialog, user, password, error] {
        if (store.authorizeAdmin(user->text(), password->text())) {
            authorized = true;
            dialog->accept();
            return;
        }
        error->setText(QStringLiteral("Credenciales de administrador incorrectas"));
        error->setVisible(true);
    };
    // Takes the place of the connection removed above, so the button now checks the credentials
    // first and closes the dialog only on success.
    QObject::connect(unlock, &QPushButton::clicked, dialog.data(), authorize);
    user->setFocus();

    co_await dialog->ask();
    if (dialog == nullptr)
        co_return;
    // Comes before the lock, which is queued on the store and not on the dialog, so it still runs
    // when the dialog has been deleted.
    dialog->deleteLater();
    // Signing out takes the kiosk page away, with the dialog still finishing: it waits for the loop.
    if (authorized)
        QTimer::singleShot(0, &store, [&store] { store.lock(); });
}

} // namespace velto
