/*
 * Tests the password recovery page through the window and the test cloud: the email step, the code
 * step with the new password, and the way back to the sign-in screen. Each test builds its own
 * LoginScene, reaches the page through openRecovery and, where it needs the second step, goes on
 * with requestCode. Checks look at what the window shows and at the requests the cloud received,
 * since input refused on the screen must send nothing. A canned answer has to be set before the
 * press that sends the request it is meant for.
 */
#include "features/auth/forgot_password_page.h"
#include "login_scene.h"
#include "support/screen_shots.h"

#include <QtTest>

using namespace velto;
using test::CannedAnswer;
using test::LoginScene;
using test::userWithPin;

namespace {

const QString ownerEmail = QStringLiteral("duena@example.com");
const QString requestPath = QStringLiteral("/v1/password-recovery/request");
const QString verifyPath = QStringLiteral("/v1/password-recovery/verify");

// Both administrators get the same PIN. The test of the successful reset uses it to prove that the
// one who is not the owner kept the old credential.
AppUser administrator(const QString& id, const QString& username, bool owner) {
    AppUser user = userWithPin(id, username, UserRole::admin, "4821");
    user.isOwner = owner;
    return user;
}

// Two administrators, the second one the owner, and a cashier.
std::vector<AppUser> staffWithOwner() {
    // With the owner listed second, a reset that simply took the first administrator would change
    // u-ana and be caught by the final check of aNewPasswordClosesThePageAndSignsTheOwnerIn.
    return {administrator("u-ana", "ana", false), administrator("u-zoe", "zoe", true),
            userWithPin("u-beto", "beto", UserRole::cashier, "5930")};
}

// The recovery page pushed from the sign-in screen's link.
ForgotPasswordPage* openRecovery(LoginScene& scene) {
    scene.click("recoveryLink");
    // Null both when nothing was pushed and when the pushed page is of another type, so one
    // QVERIFY on the result covers both.
    return scene.navigator->depth() == 1
               ? qobject_cast<ForgotPasswordPage*>(scene.navigator->top()->content())
               : nullptr;
}

// Sends the address and waits for the code step.
[[nodiscard]] bool requestCode(LoginScene& scene, const QString& address) {
    scene.type("ownerEmail", address);
    scene.click("recoveryMain");
    // The title serves as the sign that the request was accepted. A refusal leaves it as it was,
    // so the wait then runs into its time limit and gives false; go on to the code fields only
    // after true.
    return QTest::qWaitFor([&scene] { return scene.text("recoveryTitle") == "Revisa tu correo"; });
}

} // namespace

class ForgotPasswordPageTest : public QObject {
    Q_OBJECT

private slots:
    // The column sent says whether a request must reach the cloud. The last row pins that an @ is
    // enough for the page: "duena@" goes out although nothing follows the sign.
    void anAddressWithoutAtIsRefusedOnTheScreen_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("sent");
        QTest::newRow("no @") << "duena.example.com" << false;
        QTest::newRow("blank") << "" << false;
        QTest::newRow("malformed but with @") << "duena@" << true;
    }

    void anAddressWithoutAtIsRefusedOnTheScreen() {
        QFETCH(QString, address);
        QFETCH(bool, sent);
        LoginScene scene;
        scene.start(staffWithOwner());
        QVERIFY(scene.show());
        QVERIFY(openRecovery(scene));

        scene.type("ownerEmail", address);
        scene.click("recoveryMain");
        if (sent) {
            QTRY_COMPARE(scene.text("recoveryTitle"), QStringLiteral("Revisa tu correo"));
            QCOMPARE(scene.cloud.cloud.receivedOn(requestPath).size(), std::size_t(1));
            QVERIFY(!scene.shown("recoveryError"));
            return;
        }
        // Compared without waiting, as this refusal needs no answer from the cloud. The typed
        // address stays and the button stays enabled, so the user can correct the text and press
        // again.
        QCOMPARE(scene.text("recoveryError"), QStringLiteral("Escribe el correo del propietario"));
        QVERIFY(scene.shown("recoveryError"));
        QCOMPARE(scene.text("recoveryTitle"), QStringLiteral("Recupera al administrador"));
        QCOMPARE(scene.field("ownerEmail")->text(), address);
        QVERIFY(scene.button("recoveryMain")->isEnabled());
        // Covers all paths, not just the recovery one. The device is not signed in here; with
        // signInDevice, opening the sign-in screen would add a pull request of its own and the
        // list would not be empty.
        QVERIFY(scene.cloud.cloud.received().empty());
    }

    void anAcceptedRequestMovesToTheCodeStep() {
        LoginScene scene;
        test::TestStore& store = scene.start(staffWithOwner());
        QVERIFY(scene.show());
        QVERIFY(openRecovery(scene));
        QCOMPARE(scene.text("recoveryExplanation"),
                 QStringLiteral("Usa el correo del propietario con el que registraste el negocio."));
        QCOMPARE(scene.button("recoveryMain")->text(), QStringLiteral("Enviar código"));
        QVERIFY(!scene.shown("recoveryCode") && !scene.shown("recoveryRestart"));
        QTRY_VERIFY(scene.field("ownerEmail")->hasFocus());
        test::saveShots(scene.window, "recovery-email");

        QVERIFY(requestCode(scene, "  Duena@Example.com "));
        const auto requests = scene.cloud.cloud.receivedOn(requestPath);
        QCOMPARE(requests.size(), std::size_t(1));
        QCOMPARE(requests.front().json().value(u"email"), quarnel::Value(ownerEmail));
        QCOMPARE(requests.front().json().value(u"deviceKey"), quarnel::Value(store.settings().deviceId));
        QCOMPARE(scene.text("recoveryExplanation"),
                 QStringLiteral("Captura el código de 6 dígitos. Vence en 15 minutos."));
        // The address stays in view but locked, because the code about to be entered was sent for
        // that address. Changing it goes through the restart button.
        QLineEdit* email = scene.field("ownerEmail");
        QVERIFY(email->isVisible() && !email->isEnabled());
        QCOMPARE(email->text(), QStringLiteral("  Duena@Example.com "));
        QTRY_VERIFY(scene.field("recoveryCode")->hasFocus());
        QCOMPARE(scene.field("recoveryCode")->maxLength(), 6);
        QCOMPARE(scene.text("recoveryCodeCounter"), QStringLiteral("0/6"));
        // Sent straight to the field, without the clearing that type does; two digits into an
        // empty field take the counter from 0/6 to 2/6.
        QTest::keyClicks(scene.field("recoveryCode"), "12");
        QCOMPARE(scene.text("recoveryCodeCounter"), QStringLiteral("2/6"));
        QCOMPARE(scene.text("newPasswordNote"), QStringLiteral("Mínimo 8 caracteres"));
        QCOMPARE(scene.field("newPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(scene.field("confirmPassword")->echoMode(), QLineEdit::Password);
        // One button serves both steps. It keeps its object name and changes its label, which is
        // why the helpers click recoveryMain in either step.
        QCOMPARE(scene.button("recoveryMain")->text(), QStringLiteral("Cambiar contraseña"));
        QCOMPARE(scene.button("recoveryRestart")->text(), QStringLiteral("Usar otro correo o reenviar"));
        QVERIFY(scene.shown("recoveryRestart"));
        test::saveShots(scene.window, "recovery-code");
    }

    // Busy from the press until the answer is in; the answers are canned so none is ever waited out.
    void theEmailStepIsBusyUntilTheAnswerComes() {
        LoginScene scene;
        scene.start(staffWithOwner());
        QVERIFY(scene.show());
        QVERIFY(openRecovery(scene));
        scene.cloud.cloud.answerWith(requestPath, {.status = 429, .body = R"({"error":"Espera un minuto"})"});
        scene.type("ownerEmail", ownerEmail);
        scene.click("recoveryMain");

        // The busy state is read straight after the press, with no wait in between that would let
        // the answer in. A QTRY or qWait placed before these checks could miss it. While busy, the
        // label gives way to an icon and the address is locked.
        QPushButton* main = scene.button("recoveryMain");
        QVERIFY(!main->isEnabled());
        QCOMPARE(main->text(), QString());
        QVERIFY(!main->icon().isNull());
        QVERIFY(!scene.field("ownerEmail")->isEnabled());
        QTRY_COMPARE(scene.text("recoveryError"), QStringLiteral("Espera un minuto"));
        // One request in total: a 429 is shown to the user and not tried again by the page itself.
        QCOMPARE(scene.cloud.cloud.receivedOn(requestPath).size(), std::size_t(1));
        QVERIFY(main->isEnabled());
        QCOMPARE(main->text(), QStringLiteral("Enviar código"));
        QVERIFY(main->icon().isNull());
        QVERIFY(scene.field("ownerEmail")->isEnabled());
        QCOMPARE(scene.text("recoveryTitle"), QStringLiteral("Recupera al administrador"));
    }

    void whileTheResetRunsTheConfirmationSendsNothingMore() {
        LoginScene scene;
        scene.start(staffWithOwner());
        QVERIFY(scene.show());
        QVERIFY(openRecovery(scene));
        QVERIFY(requestCode(scene, ownerEmail));
        scene.cloud.cloud.answerWith(verifyPath, {.status = 400, .body = R"({"error":"Código vencido"})"});
        // The optional is dereferenced unchecked, which relies on requestCode having passed: the
        // cloud must have issued a code for this address first.
        scene.type("recoveryCode", *scene.cloud.cloud.recoveryCode(ownerEmail));
        scene.type("newPassword", "nueva-clave");
        scene.type("confirmPassword", "nueva-clave");
        scene.click("recoveryMain");

        QVERIFY(!scene.button("recoveryMain")->isEnabled());
        QVERIFY(!scene.button("recoveryRestart")->isEnabled());
        // Disabling the button closes one way to submit, but Return in the confirmation field is
        // another. The key is pressed while the first request still runs, and the count of one
        // further down shows that it sent nothing.
        QLineEdit* confirmation = scene.field("confirmPassword");
        confirmation->setFocus();
        QTest::keyClick(confirmation, Qt::Key_Return);
        QTRY_COMPARE(scene.text("recoveryError"), QStringLiteral("Código vencido"));
        QCOMPARE(scene.cloud.cloud.receivedOn(verifyPath).size(), std::size_t(1));
        QVERIFY(scene.button("recoveryMain")->isEnabled());
        QVERIFY(scene.button("recoveryRestart")->isEnabled());
        QCOMPARE(scene.button("recoveryMain")->text(), QStringLiteral("Cambiar contraseña"));
    }

    // The rows follow the source of the text: the "error" entry of a JSON body, the page's own
    // wording when the JSON has no such entry, the raw body when it is not JSON, and a fixed text
    // when the body is empty.
    void aRefusedRequestShowsTheCloudsText_data() {
        QTest::addColumn<CannedAnswer>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the service's text")
            << CannedAnswer{.status = 404, .body = R"({"error":"Correo no registrado"})"}
            << "Correo no registrado";
        QTest::newRow("no text") << CannedAnswer{.status = 400, .body = "{}"}
                                 << "No se pudo solicitar el código";
        QTest::newRow("a body that is not JSON")
            << CannedAnswer{.status = 502, .body = "Servicio en mantenimiento", .contentType = "text/plain"}
            << "Servicio en mantenimiento";
        QTest::newRow("an empty body")
            << CannedAnswer{.status = 503, .body = "", .contentType = ""} << "Respuesta vacía";
    }

    void aRefusedRequestShowsTheCloudsText() {
        QFETCH(CannedAnswer, answer);
        QFETCH(QString, shown);
        LoginScene scene;
        scene.start(staffWithOwner());
        QVERIFY(scene.show());
        QVERIFY(openRecovery(scene));
        scene.cloud.cloud.answerWith(requestPath, answer);

        scene.type("ownerEmail", ownerEmail);
        // Return is used instead of the button, so this test also covers sending the email step
        // from the keyboard.
        QTest::keyClick(scene.field("ownerEmail"), Qt::Key_Return);
        QTRY_VERIFY(scene.shown("recoveryError"));
        QCOMPARE(scene.text("recoveryError"), shown);
        QCOMPARE(scene.text("recoveryTitle"), QStringLiteral("Recupera al administrador"));
        QVERIFY(scene.button("recoveryMain")->isEnabled());
        QVERIFY(scene.field("ownerEmail")->isEnabled());
    }

    // With the cloud out of reach the error line says what to do, not the network's words.
    void withoutTheCloudTheErrorLineSaysWhatToDo() {
        // Fills the fixture by hand instead of calling scene.start, because cloudOrigin has to
        // name the closed address before the store starts, and startStore would point it at the
        // test cloud.
        LoginScene scene;
        for (const AppUser& user : staffWithOwner())
            scene.cloud.fixture.put(QStringLiteral("users"), user.id, user.toMap());
        scene.cloud.fixture.cloudOrigin = test::closedCloudOrigin();
        scene.cloud.fixture.start();
        QVERIFY(scene.show());
        QVERIFY(openRecovery(scene));

        scene.type("ownerEmail", ownerEmail);
        scene.click("recoveryMain");
        QTRY_VERIFY(scene.shown("recoveryError"));
        QCOMPARE(scene.text("recoveryError"),
                 QStringLiteral("No se pudo conectar con la nube. Revisa tu conexión a internet e inténtalo "
                                "de nuevo."));
        QCOMPARE(scene.text("recoveryTitle"), QStringLiteral("Recupera al administrador"));
        QVERIFY(scene.button("recoveryMain")->isEnabled());
        test::saveShots(scene.window, "recovery-no-network");
    }

    // The rows pin the order of the checks: the code first, then the password's length, then the
    // match. The column keptCode is what the field must hold afterwards, which differs from the
    // typed code only where the field cuts it.
    void theCodeStepChecksItsInputBeforeSending_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("keptCode");
        QTest::addColumn<QString>("problem");
        const QString badCode = QStringLiteral("El código debe tener 6 dígitos");
        const QString shortPassword = QStringLiteral("La contraseña debe tener al menos 8 caracteres");
        const QString mismatch = QStringLiteral("Las contraseñas no coinciden");
        QTest::newRow("five digits") << "12345"
                                     << "nueva-clave"
                                     << "nueva-clave"
                                     << "12345" << badCode;
        QTest::newRow("letters") << "12a456"
                                 << "nueva-clave"
                                 << "nueva-clave"
                                 << "12a456" << badCode;
        // Six characters long, so a check of the length alone would let it pass; the blank is not
        // a digit. The field must also keep the blank rather than trim it.
        QTest::newRow("blank before five digits") << " 12345"
                                                  << "nueva-clave"
                                                  << "nueva-clave"
                                                  << " 12345" << badCode;
        QTest::newRow("blank after five digits") << "12345 "
                                                 << "nueva-clave"
                                                 << "nueva-clave"
                                                 << "12345 " << badCode;
        // The field holds six characters, so a seventh digit is never typed.
        QTest::newRow("seven digits") << "1234567"
                                      << "corta12"
                                      << "corta12"
                                      << "123456" << shortPassword;
        // The confirmation matches, so nothing but the length can cause the refusal: seven
        // characters against a minimum of eight.
        QTest::newRow("seven characters, matching") << "123456"
                                                    << "abcdefg"
                                                    << "abcdefg"
                                                    << "123456" << shortPassword;
        // Blanks count as characters and are not trimmed. Eight of them meet the minimum, so the
        // refusal comes from the next check, where the confirmation has only seven.
        QTest::newRow("eight blanks pass the length") << "123456"
                                                      << "        "
                                                      << "       "
                                                      << "123456" << mismatch;
        QTest::newRow("mismatch") << "123456"
                                  << "nueva-clave"
                                  << "nueva-claveX"
                                  << "123456" << mismatch;
    }

    void theCodeStepChecksItsInputBeforeSending() {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, keptCode);
        QFETCH(QString, problem);
        LoginScene scene;
        scene.start(staffWithOwner());
        QVERIFY(scene.show());
        QVERIFY(openRecovery(scene));
        QVERIFY(requestCode(scene, ownerEmail));

        scene.type("recoveryCode", code);
        scene.type("newPassword", password);
        scene.type("confirmPassword", confirmation);
        scene.click("recoveryMain");
        // No wait is needed, as the checks run within the press. All three fields keep their
        // content, so the user corrects one of them instead of filling in everything again.
        QCOMPARE(scene.text("recoveryError"), problem);
        QVERIFY(scene.shown("recoveryError"));
        QCOMPARE(scene.field("recoveryCode")->text(), keptCode);
        QCOMPARE(scene.field("newPassword")->text(), password);
        QCOMPARE(scene.field("confirmPassword")->text(), confirmation);
        QCOMPARE(scene.text("recoveryTitle"), QStringLiteral("Revisa tu correo"));
        // Looks at the verify path alone, since requestCode has already put one request on the
        // other path.
        QVERIFY(scene.cloud.cloud.receivedOn(verifyPath).empty());
    }

    // An empty answer leaves the verdict to the test cloud's own check of the code, a set one
    // replaces it. With codeAsIssued false the test types a code that differs from the issued one.
    void aRefusedResetShowsItsTextAndStays_data() {
        QTest::addColumn<std::vector<AppUser>>("users");
        QTest::addColumn<std::optional<CannedAnswer>>("answer");
        QTest::addColumn<bool>("codeAsIssued");
        QTest::addColumn<QString>("shown");
        const std::vector<AppUser> cashierOnly{userWithPin("u-beto", "beto", UserRole::cashier, "5930")};
        QTest::newRow("a code the cloud does not know")
            << staffWithOwner() << std::optional<CannedAnswer>() << false << "Código inválido o vencido";
        QTest::newRow("the service's text")
            << staffWithOwner()
            << std::optional(CannedAnswer{.status = 410, .body = R"({"error":"El código venció"})"}) << true
            << "El código venció";
        // The code is right and no answer is canned, so the refusal does not come from a bad code
        // but from the user list, which holds just a cashier.
        QTest::newRow("no administrator here") << cashierOnly << std::optional<CannedAnswer>() << true
                                               << "No existe un administrador local para recuperar";
    }

    void aRefusedResetShowsItsTextAndStays() {
        QFETCH(std::vector<AppUser>, users);
        QFETCH(std::optional<CannedAnswer>, answer);
        QFETCH(bool, codeAsIssued);
        QFETCH(QString, shown);
        LoginScene scene;
        scene.start(users);
        QVERIFY(scene.show());
        QVERIFY(openRecovery(scene));
        QVERIFY(requestCode(scene, ownerEmail));
        if (answer)
            scene.cloud.cloud.answerWith(verifyPath, *answer);
        const QString issued = *scene.cloud.cloud.recoveryCode(ownerEmail);
        // Changes the last of the six digits and nothing else: an issued 482910 becomes 482911,
        // and 482915 becomes 482910. The result is sure to differ yet still has six digits, so it
        // passes the page's own check and reaches the cloud. The copy keeps issued intact, as
        // replace works in place.
        const QString other = QString(issued).replace(5, 1, issued.back() == u'0' ? u'1' : u'0');

        scene.type("recoveryCode", codeAsIssued ? issued : other);
        scene.type("newPassword", "nueva-clave");
        scene.type("confirmPassword", "nueva-clave");
        QTest::keyClick(scene.field("confirmPassword"), Qt::Key_Return);
        QTRY_VERIFY(scene.shown("recoveryError"));
        QCOMPARE(scene.text("recoveryError"), shown);
        QCOMPARE(scene.navigator->depth(), 1);
        QCOMPARE(scene.text("recoveryTitle"), QStringLiteral("Revisa tu correo"));
        QVERIFY(scene.button("recoveryMain")->isEnabled());
        // The bar carries the message of a successful reset, so after a refusal it has to be
        // empty.
        QCOMPARE(scene.bar->currentText(), QString());
    }

    void aNewPasswordClosesThePageAndSignsTheOwnerIn() {
        LoginScene scene;
        // Five failed attempts lock a user for a time. Since the sign-in at the end follows at
        // once, it can succeed only if the reset also lifts the lock.
        test::TestStore& store = scene.start(staffWithOwner());
        // The owner had locked itself out.
        for (int attempt = 0; attempt < 5; ++attempt)
            QVERIFY(!store.unlockWithCredentials("zoe", "0000"));
        QVERIFY(scene.show());
        QVERIFY(openRecovery(scene));
        QVERIFY(requestCode(scene, ownerEmail));

        scene.type("recoveryCode", *scene.cloud.cloud.recoveryCode(ownerEmail));
        scene.type("newPassword", "nueva-clave");
        scene.type("confirmPassword", "nueva-clave");
        scene.click("recoveryMain");
        QCOMPARE(scene.button("recoveryMain")->text(), QString());
        QTRY_COMPARE(scene.bar->currentText(), QStringLiteral("Contraseña actualizada"));
        QTRY_COMPARE(scene.navigator->depth(), 0);
        // The page object may outlive its removal from the navigator for a moment, so its deletion
        // is waited for separately from the depth.
        QTRY_VERIFY(!scene.find<ForgotPasswordPage>("forgotPasswordPage"));

        scene.type("userName", "zoe");
        scene.type("password", "nueva-clave");
        QTest::keyClick(scene.field("password"), Qt::Key_Return);
        QCOMPARE(store.state().currentUser->id, QStringLiteral("u-zoe"));
        // Reads u-ana back from the fixture rather than from the page: the other administrator's
        // old PIN must still verify, so the reset touched the owner alone.
        QVERIFY(PinSecurity::verifyPassword(AppUser::fromMap(*scene.cloud.fixture.get("users", "u-ana")),
                                            "4821"));
    }

    void anotherAddressEmptiesOnlyTheCode() {
        LoginScene scene;
        scene.start(staffWithOwner());
        QVERIFY(scene.show());
        QVERIFY(openRecovery(scene));
        QVERIFY(requestCode(scene, ownerEmail));
        // Both the three digits and the differing passwords are refused on the screen, which gives
        // the restart a visible error to clear.
        scene.type("recoveryCode", "123");
        scene.type("newPassword", "nueva-clave");
        scene.type("confirmPassword", "otra-clave");
        scene.click("recoveryMain");
        QVERIFY(scene.shown("recoveryError"));

        scene.click("recoveryRestart");
        QCOMPARE(scene.text("recoveryTitle"), QStringLiteral("Recupera al administrador"));
        QVERIFY(!scene.shown("recoveryError"));
        QVERIFY(!scene.shown("recoveryRestart"));
        // The code belongs to the request being given up, so it goes. The address and both
        // passwords stay, even though the passwords do not match yet.
        QCOMPARE(scene.field("recoveryCode")->text(), QString());
        QCOMPARE(scene.field("ownerEmail")->text(), ownerEmail);
        QCOMPARE(scene.field("newPassword")->text(), QStringLiteral("nueva-clave"));
        QCOMPARE(scene.field("confirmPassword")->text(), QStringLiteral("otra-clave"));
        QVERIFY(scene.field("ownerEmail")->isEnabled());
        QTRY_VERIFY(scene.field("ownerEmail")->hasFocus());

        // Asking again sends a new request.
        QTest::keyClick(scene.field("ownerEmail"), Qt::Key_Return);
        QTRY_COMPARE(scene.text("recoveryTitle"), QStringLiteral("Revisa tu correo"));
        // Two in total: the one from requestCode and the one just sent with Return.
        QCOMPARE(scene.cloud.cloud.receivedOn(requestPath).size(), std::size_t(2));
    }
};

VELTO_TEST(ForgotPasswordPageTest)
#include "tst_forgot_password_page.moc"
