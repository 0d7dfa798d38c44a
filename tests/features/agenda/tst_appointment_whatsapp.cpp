/*
 * Tests sending a client the WhatsApp message for an appointment, from the stored phone to the
 * opened chat link. Each test builds a scene with one booking, starts the send as a coroutine
 * task, answers the phone dialog if one appears, and waits for the task to finish. It then checks
 * three results: the links the recording platform was asked to open, the customer as stored, and
 * whether the stored appointment is marked as sent. The platform's answer has to be set before the
 * send reaches the opening step.
 */
#include "features/agenda/appointment_whatsapp.h"
#include "features/clientes/contact_links.h"
#include "reservation_scene.h"
#include "support/screen_shots.h"

#include <QLabel>
#include <QLineEdit>

using namespace velto;
using test::AgendaScene;
using test::onDay;

namespace {

const QString phoneDialogName = QStringLiteral("whatsAppPhoneDialog");

// A salon with Lucía's haircut with Ana on the 6th at 10:00; Lucía's phone as given.
struct WhatsAppScene : AgendaScene {
    // The scene's own copy of the booking, which send passes on. Changing it after construction
    // leaves the stored "a1" as it was.
    Appointment haircut = test::booking("a1", onDay(6, 10), 45, "s-ana", "p-1");

    explicit WhatsAppScene(std::optional<QString> phone, int width = 1200)
        : AgendaScene(width) {
        put(test::salonService("corte", "Corte de dama", 45));
        put(test::stylist("s-ana", "Ana"));
        put(test::chair("p-1", "Sillón 1"));
        put(test::client("c-lucia", "Lucía Ramos", std::move(phone)));
        // Set before the booking is stored, so that the stored record and the local copy name the
        // same customer.
        haircut.customerId = "c-lucia";
        put(haircut);
    }
    test::RecordingPlatform& platform() { return fixture.platform; }
    // The context widget is the page the request comes from. Most tests use the shell; one passes
    // a page of its own so that it can be hidden midway.
    QCoro::Task<> send(QWidget& context) { return sendAppointmentWhatsApp(context, store(), haircut); }
    QCoro::Task<> send() { return send(shell()); }
    // Reads the stored booking, not the local copy, which send does not have to update. The
    // booking must exist, as the result is dereferenced unchecked.
    bool marked() const { return stored("a1")->clientConfirm == ClientConfirmStatus::sent; }
    // Builds the expected link with the same URL helper and store text as the app, so a test that
    // compares with it checks the digits and that the link was opened, not the wording.
    QUrl chatTo(const QString& digits) { return whatsAppChatUrl(digits, store().holdWhatsAppText(haircut)); }
};

QLineEdit* phoneField(const ResponsiveDialog& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("whatsAppPhone"));
}

// Found by its caption, so a change to the button's text has to be made here too.
QPushButton* proceedAction(const ResponsiveDialog& dialog) {
    return AgendaScene::action(dialog, QStringLiteral("Guardar y continuar"));
}

} // namespace

class AppointmentWhatsAppTest : public QObject {
    Q_OBJECT

private slots:
    // Ten digits written with brackets, a space and a dash are usable as they stand: (33)
    // 3615-2048 loses its punctuation and gains the prefix 52, giving 523336152048.
    void aUsablePhoneOpensTheChatUnasked() {
        WhatsAppScene scene(QStringLiteral("(33) 3615-2048"));
        const QCoro::Task<> task = scene.send();
        QVERIFY(AgendaScene::finishes(task));

        QCOMPARE(scene.platform().openedUrls, std::vector<QUrl>{scene.chatTo("523336152048")});
        // Checks the raw link as well, since the comparison above builds its expected value with
        // the app's own helper and would not notice a mistake in it.
        QVERIFY(
            scene.platform().openedUrls[0].toString(QUrl::FullyEncoded).contains("/523336152048?text=Hola"));
        // No dialog may exist at all, not even a hidden one: a usable phone must not cause a
        // question.
        QCOMPARE(scene.app->findChild<ResponsiveDialog*>(phoneDialogName), nullptr);
        const auto stored = scene.stored("a1");
        QCOMPARE(stored->clientConfirm, ClientConfirmStatus::sent);
        QCOMPARE(stored->whatsappSentAt, std::optional(test::agendaNow));
        // Sending only asks the client to confirm, so the booking's own status must not move.
        QCOMPARE(stored->status, AppointmentStatus::booked);
    }

    // Two reasons to refuse: no customer can be found, or the customer does not allow the message.
    // An empty id stands for a booking without a customer, while "c-gone" names one that was never
    // stored.
    void whoMayNotBeWrittenToIsRefused_data() {
        QTest::addColumn<QString>("customerId");
        QTest::addColumn<bool>("doNotContact");
        QTest::addColumn<bool>("allowsAppointments");
        QTest::addColumn<QString>("message");
        const QString refused = QStringLiteral("Este cliente no autoriza mensajes de citas.");
        QTest::newRow("no customer") << "" << false << true
                                     << "Esta reserva no tiene un cliente disponible. Edita la reserva y "
                                        "selecciona al cliente.";
        QTest::newRow("a customer gone") << "c-gone" << false << true
                                         << "Esta reserva no tiene un cliente disponible. Edita la reserva y "
                                            "selecciona al cliente.";
        // The do-not-contact flag wins even when appointment messages are allowed, so each flag is
        // enough alone to refuse.
        QTest::newRow("do not contact, appointments allowed") << "c-lucia" << true << true << refused;
        QTest::newRow("no appointment messages") << "c-lucia" << false << false << refused;
    }
    void whoMayNotBeWrittenToIsRefused() {
        QFETCH(QString, customerId);
        QFETCH(bool, doNotContact);
        QFETCH(bool, allowsAppointments);
        WhatsAppScene scene(QStringLiteral("3336152048"));
        // Starts from the stored customer and changes just the two flags, so the usable phone
        // stays and cannot be the cause of the refusal.
        Customer lucia = *scene.storedCustomer("c-lucia");
        lucia.doNotContact = doNotContact;
        lucia.allowAppointmentMessages = allowsAppointments;
        scene.put(lucia);
        // Only the local copy gets the row's customer; the stored booking still names Lucía. The
        // refusal therefore follows from the appointment handed to the send.
        scene.haircut.customerId = customerId.isEmpty() ? std::nullopt : std::optional(customerId);

        const QCoro::Task<> task = scene.send();
        QVERIFY(AgendaScene::finishes(task));
        QTEST(scene.message(), "message");
        QVERIFY(scene.platform().openedUrls.empty());
        QVERIFY(!scene.marked());
    }

    // A phone with too few digits opens the dialog prefilled, and the send stays suspended until
    // the dialog is answered. The proceed button follows the text: five digits are too few, and a
    // full number in any punctuation will do.
    void aShortPhoneIsCompletedFirstAndKeptOnTheCustomer() {
        WhatsAppScene scene(QStringLiteral("36152"));
        const QCoro::Task<> task = scene.send();
        ResponsiveDialog* dialog = scene.dialog(phoneDialogName);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("WhatsApp de Lucía Ramos"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("whatsAppPhoneNote"))->text(),
                 QStringLiteral("El teléfono está guardado, pero falta completar o corregir su formato para "
                                "WhatsApp."));
        QLineEdit* phone = phoneField(*dialog);
        QCOMPARE(phone->text(), QStringLiteral("36152"));
        QCOMPARE(dialog->focusWidget(), phone);
        QVERIFY(!proceedAction(*dialog)->isEnabled());
        // Five stored digits and four typed ones make nine at most, one short of the ten that are
        // accepted below.
        QTest::keyClicks(phone, "2048");
        QVERIFY(!proceedAction(*dialog)->isEnabled());
        phone->setText(QStringLiteral(" (33) 3615-2048 "));
        QVERIFY(proceedAction(*dialog)->isEnabled());
        test::saveShots(*dialog, QStringLiteral("whatsapp-phone-dialog"));
        proceedAction(*dialog)->click();
        QVERIFY(AgendaScene::finishes(task));

        // The blanks around the number are trimmed, but its punctuation is stored as typed; only
        // the link is reduced to digits.
        QCOMPARE(scene.storedCustomer("c-lucia")->phone, std::optional<QString>("(33) 3615-2048"));
        QCOMPARE(scene.platform().openedUrls, std::vector<QUrl>{scene.chatTo("523336152048")});
        QVERIFY(scene.marked());
    }

    // A phone of three spaces gets the note for a missing phone, not the one for a phone that
    // needs completing.
    void aPhoneOfBlanksCountsAsNone() {
        WhatsAppScene scene(QStringLiteral("   "));
        const QCoro::Task<> task = scene.send();
        ResponsiveDialog* dialog = scene.dialog(phoneDialogName);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("whatsAppPhoneNote"))->text(),
                 QStringLiteral("Este cliente no tiene teléfono guardado."));
        // Cancelling stores nothing and opens nothing.
        AgendaScene::action(*dialog, QStringLiteral("Cancelar"))->click();
        QVERIFY(AgendaScene::finishes(task));
        // The blanks are still there after cancelling, so treating them as no phone does not
        // rewrite the customer.
        QCOMPARE(scene.storedCustomer("c-lucia")->phone, std::optional<QString>("   "));
        QVERIFY(scene.platform().openedUrls.empty());
        QVERIFY(!scene.marked());
    }

    void aLinkThatDoesNotOpenIsSaidAndNotMarked() {
        WhatsAppScene scene(QStringLiteral("36152"));
        // Makes the platform report that the link could not be opened.
        scene.platform().answer = false;
        const QCoro::Task<> task = scene.send();
        ResponsiveDialog* dialog = scene.dialog(phoneDialogName);
        QVERIFY(dialog != nullptr);
        phoneField(*dialog)->setText(QStringLiteral("3336152048"));
        proceedAction(*dialog)->click();
        QVERIFY(AgendaScene::finishes(task));

        QCOMPARE(scene.message(), QStringLiteral("No se pudo abrir WhatsApp"));
        QVERIFY(!scene.marked());
        // The corrected phone is kept even though the chat did not open, so the user need not type
        // it again.
        QCOMPARE(scene.storedCustomer("c-lucia")->phone, std::optional<QString>("3336152048"));
    }

    // The request counts as sent by the opener's answer alone, whether its page is still there or not.
    void theOpenersAnswerDecidesOnceThePageHasClosed_data() {
        QTest::addColumn<bool>("opened");
        QTest::newRow("opened") << true;
        QTest::newRow("not opened") << false;
    }
    void theOpenersAnswerDecidesOnceThePageHasClosed() {
        QFETCH(bool, opened);
        WhatsAppScene scene(QStringLiteral("3336152048"));
        // A child of the shell, so it is deleted with the scene.
        auto* page = new QWidget(&scene.shell());
        page->show();
        scene.platform().answer = opened;
        // Hides the page while the link is being opened, so the answer arrives when the page is no
        // longer showing.
        scene.platform().whileOpening = [page](const QUrl&) { page->hide(); };
        const QCoro::Task<> task = scene.send(*page);
        QVERIFY(AgendaScene::finishes(task));

        QCOMPARE(scene.marked(), opened);
        // No message in either row: with the page hidden, even a failed opening is not reported,
        // unlike in the test above where the shell is still visible.
        QCOMPARE(scene.message(), QString());
    }

    // A change of the customer that lands while the phone dialog is open is kept; only the phone changes.
    void theCorrectedPhoneGoesOntoTheCustomerAsItIsNow() {
        WhatsAppScene scene(QStringLiteral("36152"));
        const QCoro::Task<> task = scene.send();
        ResponsiveDialog* dialog = scene.dialog(phoneDialogName);
        QVERIFY(dialog != nullptr);
        // Stands in for a sync from elsewhere: the email and notes change after the dialog has
        // opened. Saving a customer read before the dialog would wipe them out.
        Customer synced = *scene.storedCustomer("c-lucia");
        synced.email = QStringLiteral("lucia@correo.mx");
        synced.notes = QStringLiteral("Prefiere mañanas");
        scene.put(synced);
        phoneField(*dialog)->setText(QStringLiteral("3336152048"));
        proceedAction(*dialog)->click();
        QVERIFY(AgendaScene::finishes(task));

        const auto stored = scene.storedCustomer("c-lucia");
        QCOMPARE(stored->phone, std::optional<QString>("3336152048"));
        QCOMPARE(stored->email, std::optional<QString>("lucia@correo.mx"));
        QCOMPARE(stored->notes, std::optional<QString>("Prefiere mañanas"));
        QVERIFY(scene.marked());
    }

    void shots_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1366;
        QTest::newRow("narrow") << 650;
    }
    // With no phone stored the dialog opens at both widths, and it must be a full page exactly
    // when the window is narrower than the dialog's centring width.
    void shots() {
        QFETCH(int, width);
        WhatsAppScene scene(std::nullopt, width);
        const QCoro::Task<> task = scene.send();
        ResponsiveDialog* dialog = scene.dialog(phoneDialogName);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->isPage(), width < ResponsiveDialog::centredFrom);
        test::saveShots(*dialog, QStringLiteral("whatsapp-phone-") + QTest::currentDataTag());
        // Rejecting the dialog lets the suspended send run to its end before the scene it refers
        // to is destroyed.
        dialog->reject();
        QVERIFY(AgendaScene::finishes(task));
    }
};

VELTO_TEST(AppointmentWhatsAppTest)
#include "tst_appointment_whatsapp.moc"
