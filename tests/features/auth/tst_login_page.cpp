/*
 * Tests the sign-in page as its user meets it: signing in and being refused, Enter from different
 * widgets, the recovery link, and the pull that refreshes the users. Each test starts a store with
 * staffWithFormerAdmin, shows the page in a LoginScene and checks the widgets, the store or the
 * cloud's list of requests. Where a pull matters, signInDevice comes before show, because the page
 * then pulls once on opening and later pulls count on top of that one. Sign-in results are
 * compared at once, the outcome of pulls with QTRY.
 */
#include "core/clock.h"
#include "features/auth/forgot_password_page.h"
#include "login_scene.h"
#include "support/screen_shots.h"

#include <QAction>
#include <QDialog>
#include <QToolButton>
#include <QtTest>

using namespace velto;
using test::LoginScene;
using test::userWithPin;

namespace {

const QString refused = QStringLiteral("Usuario o contraseña incorrectos");
const QString pullPath = QStringLiteral("/v1/sync/pull");

// An administrator, a cashier and a kiosk, all with PINs, and a former administrator.
std::vector<AppUser> staffWithFormerAdmin() {
    // This user has a PIN that would fit, so a refusal can only come from active being false.
    AppUser gone = userWithPin("u-gone", "carla", UserRole::admin, "1234");
    gone.active = false;
    return {userWithPin("u-admin", "ana.lopez", UserRole::admin, "4821"),
            userWithPin("u-cashier", "beto", UserRole::cashier, "5930"),
            userWithPin("u-kiosk", "kiosko", UserRole::kiosk, "7777"), gone};
}

// Gives an empty id when nobody is signed in, so tests can compare one string and need not look
// into an empty currentUser.
QString signedIn(const VeltoStore& store) {
    return store.state().currentUser ? store.state().currentUser->id : QString();
}

} // namespace

class LoginPageTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnTheUserNameWithTheBusinessNameAndAHiddenPassword() {
        LoginScene scene;
        // Written before start, so the store already has the name when the page is built.
        scene.cloud.fixture.putSetting("business_name", "Panadería La Espiga");
        scene.start(staffWithFormerAdmin());
        QVERIFY(scene.show());

        QCOMPARE(scene.text("businessName"), QStringLiteral("Panadería La Espiga"));
        QCOMPARE(scene.text("loginTitle"), QStringLiteral("Inicia sesión"));
        QTRY_VERIFY(scene.field("userName")->hasFocus());
        QVERIFY(!scene.shown("loginError"));
        QLineEdit* password = scene.field("password");
        // The eye is a QAction, not a button, so it is triggered directly instead of through
        // scene.click. Each trigger flips the echo mode and the tooltip together; the tooltip
        // names what the next one will do.
        auto* eye = scene.find<QAction>("togglePasswordVisibility");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(eye->toolTip(), QStringLiteral("Mostrar contraseña"));
        eye->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QCOMPARE(eye->toolTip(), QStringLiteral("Ocultar contraseña"));
        eye->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        test::saveShots(scene.window, "login");
    }

    void signingInLandsWhereTheRoleWorks_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("credential");
        QTest::addColumn<QString>("user");
        QTest::addColumn<VeltoSection>("section");
        // "  ANA.Lopez " has to find ana.lopez: blanks around the user name and its case do not
        // count.
        QTest::newRow("administrator typed in capitals with blanks") << "  ANA.Lopez "
                                                                     << "4821"
                                                                     << "u-admin" << VeltoSection::home;
        QTest::newRow("cashier") << "beto"
                                 << "5930"
                                 << "u-cashier" << VeltoSection::home;
        // The kiosk is the one role here that lands in caja; the administrator and the cashier
        // land in home.
        QTest::newRow("kiosk") << "kiosko"
                               << "7777"
                               << "u-kiosk" << VeltoSection::caja;
    }

    void signingInLandsWhereTheRoleWorks() {
        QFETCH(QString, typed);
        QFETCH(QString, credential);
        QFETCH(QString, user);
        QFETCH(VeltoSection, section);
        LoginScene scene;
        test::TestStore& store = scene.start(staffWithFormerAdmin());
        // The last session ended elsewhere than where the next one lands.
        QVERIFY(store.unlockWithCredentials("ana.lopez", "4821"));
        store.setSection(VeltoSection::clientes);
        store.lock();
        // Locking leaves the section at clientes. Without this check, a lock that reset the
        // section could make the later comparison pass with no help from the sign-in.
        QCOMPARE(store.state().section, VeltoSection::clientes);
        QVERIFY(scene.show());

        scene.type("userName", typed);
        scene.type("password", credential);
        scene.click("signIn");
        QCOMPARE(signedIn(store), user);
        QCOMPARE(store.state().section, section);
        QVERIFY(!scene.shown("loginError"));
    }

    // The rows differ in what is wrong, yet the same text must come back for all of them, so the
    // screen does not reveal whether the user exists or is active.
    void aRefusalShowsOneLineAndSelectsThePasswordToTypeAgain_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("credential");
        QTest::newRow("wrong password") << "ana.lopez"
                                        << "4822";
        // 5930 is a valid PIN, but beto's. It must be checked against the user who was typed, not
        // against all of them.
        QTest::newRow("another user's password") << "ana.lopez"
                                                 << "5930";
        QTest::newRow("empty password") << "ana.lopez"
                                        << "";
        QTest::newRow("unknown user") << "nadie"
                                      << "4821";
        QTest::newRow("deactivated user") << "carla"
                                          << "1234";
    }

    void aRefusalShowsOneLineAndSelectsThePasswordToTypeAgain() {
        QFETCH(QString, typed);
        QFETCH(QString, credential);
        LoginScene scene;
        test::TestStore& store = scene.start(staffWithFormerAdmin());
        QVERIFY(scene.show());

        scene.type("userName", typed);
        scene.type("password", credential);
        scene.click("signIn");
        QCOMPARE(signedIn(store), QString());
        QVERIFY(scene.shown("loginError"));
        QCOMPARE(scene.text("loginError"), refused);
        QCOMPARE(scene.field("userName")->text(), typed);
        QLineEdit* password = scene.field("password");
        QTRY_VERIFY(password->hasFocus());
        // The whole password is selected, not cleared. In the row with the empty password both
        // sides are empty.
        QCOMPARE(password->selectedText(), credential);

        // The next character replaces what was typed.
        QTest::keyClick(password, Qt::Key_9);
        // With "4822" selected, pressing 9 leaves "9"; had the selection been lost, the field
        // would hold "48229".
        QCOMPARE(password->text(), QStringLiteral("9"));
        QVERIFY(!scene.shown("loginError"));
    }

    void typingInEitherFieldClearsTheError_data() {
        QTest::addColumn<QString>("fieldName");
        QTest::newRow("user name") << "userName";
        QTest::newRow("password") << "password";
    }

    void typingInEitherFieldClearsTheError() {
        QFETCH(QString, fieldName);
        LoginScene scene;
        scene.start(staffWithFormerAdmin());
        QVERIFY(scene.show());
        scene.type("userName", "beto");
        scene.type("password", "0000");
        scene.click("signIn");
        QVERIFY(scene.shown("loginError"));

        // Backspace is an edit that adds no character: "beto" becomes "bet". The error has to go
        // on any change of the text, not just on new input.
        QTest::keyClick(scene.field(fieldName), Qt::Key_Backspace);
        QVERIFY(!scene.shown("loginError"));
        // The text is emptied as well as hidden, so an old refusal cannot reappear when the line
        // is next shown.
        QCOMPARE(scene.text("loginError"), QString());
    }

    void fiveRefusalsInARowLockTheUserForThirtySeconds() {
        LoginScene scene;
        test::TestStore& store = scene.start(staffWithFormerAdmin());
        DateTime clock = DateTime::local(2025, 9, 5, 9, 0);
        // The lambda captures clock by reference, so assigning to clock below moves the time the
        // store sees. No test has to wait out the thirty seconds.
        const ScopedNow fixed([&clock] { return clock; });
        QVERIFY(scene.show());
        scene.type("userName", "ana.lopez");
        for (int attempt = 0; attempt < 5; ++attempt) {
            scene.type("password", "0000");
            scene.click("signIn");
            // The fifth refusal reads like the first: the page does not announce that the user is
            // now locked.
            QCOMPARE(scene.text("loginError"), refused);
        }

        // At 9:00:29 the right PIN is still refused, with the ordinary text.
        clock = clock.addSeconds(29);
        scene.type("password", "4821");
        QVERIFY(!scene.shown("loginError"));
        scene.click("signIn");
        QCOMPARE(signedIn(store), QString());
        QVERIFY(scene.shown("loginError"));
        QCOMPARE(scene.text("loginError"), refused);

        // At 9:00:30 the lock is over, so its end counts as outside. It also shows that the
        // attempt one second earlier did not extend the lock. The password is not typed again,
        // because a refusal leaves it in the field.
        clock = clock.addSeconds(1);
        scene.click("signIn");
        QCOMPARE(signedIn(store), QStringLiteral("u-admin"));
    }

    void enterWithoutModifiersSignsInFromAnywhere_data() {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("signsIn");
        // The column holds Qt::KeyboardModifiers, and QTest wants that very type from <<, so a
        // bare Qt::NoModifier would not fit.
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        QTest::newRow("password, Return") << "password" << Qt::Key_Return << none << true;
        // The keypad's Enter carries KeypadModifier by itself, so the page must not count it as a
        // held modifier.
        QTest::newRow("password, keypad Enter")
            << "password" << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
        // On this button and on the link below, Return must sign in rather than press the widget
        // that has the focus.
        QTest::newRow("refresh button") << "refreshAccesses" << Qt::Key_Return << none << true;
        QTest::newRow("recovery link") << "recoveryLink" << Qt::Key_Return << none << true;
        QTest::newRow("Shift") << "password" << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << false;
        QTest::newRow("Control") << "password" << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier)
                                 << false;
        QTest::newRow("Alt") << "password" << Qt::Key_Return << Qt::KeyboardModifiers(Qt::AltModifier)
                             << false;
        QTest::newRow("Meta") << "password" << Qt::Key_Return << Qt::KeyboardModifiers(Qt::MetaModifier)
                              << false;
        // Enter in the user name goes on to the password instead.
        QTest::newRow("user name") << "userName" << Qt::Key_Return << none << false;
    }

    void enterWithoutModifiersSignsInFromAnywhere() {
        QFETCH(QString, focused);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, signsIn);
        LoginScene scene;
        test::TestStore& store = scene.start(staffWithFormerAdmin());
        QVERIFY(scene.show());
        scene.type("userName", "beto");
        scene.type("password", "5930");
        QWidget* target = scene.find(focused);
        // A disabled widget takes neither focus nor keys, so the target has to be enabled before
        // the press.
        QTRY_VERIFY(target->isEnabled());
        target->setFocus();

        QTest::keyClick(target, key, modifiers);
        QCOMPARE(signedIn(store), signsIn ? QStringLiteral("u-cashier") : QString());
        // A press with Shift, Control, Alt or Meta is no failed attempt either: nobody is signed
        // in, and no error appears.
        QVERIFY(!scene.shown("loginError"));
        if (focused == "userName")
            QVERIFY(scene.field("password")->hasFocus());
    }

    // Just the exact text "1" means that the users live in the cloud directory. "0", "true" and a
    // setting that was never written all lead to the recovery page.
    void theRecoveryLinkFollowsTheDirectorySetting_data() {
        QTest::addColumn<std::optional<QString>>("setting");
        QTest::addColumn<bool>("portal");
        QTest::newRow("users in the cloud directory") << std::optional<QString>("1") << true;
        QTest::newRow("0") << std::optional<QString>("0") << false;
        QTest::newRow("another text") << std::optional<QString>("true") << false;
        QTest::newRow("no setting") << std::optional<QString>() << false;
    }

    void theRecoveryLinkFollowsTheDirectorySetting() {
        QFETCH(std::optional<QString>, setting);
        QFETCH(bool, portal);
        LoginScene scene;
        if (setting)
            scene.cloud.fixture.putSetting("pos_directory_cloud", *setting);
        scene.start(staffWithFormerAdmin());
        QVERIFY(scene.show());

        QCOMPARE(scene.button("recoveryLink")->text(),
                 portal ? QStringLiteral("Restablecer acceso") : QStringLiteral("Olvidé mi contraseña"));
        scene.click("recoveryLink");
        // Without the directory the link pushes the recovery page and opens no dialog; with it,
        // the reverse holds: the depth stays 0 and the dialog appears.
        if (!portal) {
            QCOMPARE(scene.navigator->depth(), 1);
            QVERIFY(qobject_cast<ForgotPasswordPage*>(scene.navigator->top()->content()));
            QCOMPARE(scene.navigator->top()->findChild<QLabel*>("pageTitle")->text(),
                     QStringLiteral("Recuperar contraseña"));
            QVERIFY(!scene.find<QDialog>("portalResetInfo"));
            return;
        }
        QCOMPARE(scene.navigator->depth(), 0);
        auto* dialog = scene.find<QDialog>("portalResetInfo");
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Restablecer acceso"));
        const QString text = dialog->findChild<QLabel*>("portalResetInfoText")->text();
        QVERIFY(text.startsWith("Este negocio administra los usuarios del POS desde el portal. "));
        // The address is compared with the build's own VELTO_PORTAL_ADDRESS, so this check follows
        // whatever the build sets.
        QVERIFY(text.contains(QStringLiteral(VELTO_PORTAL_ADDRESS)));
        QVERIFY(QStringLiteral(VELTO_PORTAL_ADDRESS).endsWith("/portal"));
        QVERIFY(text.contains("Equipo POS"));
        QVERIFY(text.contains("“Restablecer acceso”"));
        QVERIFY(text.endsWith("Después vuelve a esta pantalla y toca “Actualizar accesos”."));
        // Clicked directly, because scene.click looks with window.childAt, which does not reach
        // into a separate dialog window.
        QTest::mouseClick(dialog->findChild<QPushButton*>("portalResetInfoOk"), Qt::LeftButton);
        QTRY_VERIFY(!scene.find<QDialog>("portalResetInfo"));
    }

    void comingBackFromRecoveryTheUserNameHasTheFocus() {
        LoginScene scene;
        scene.start(staffWithFormerAdmin());
        QVERIFY(scene.show());
        scene.click("recoveryLink");
        QCOMPARE(scene.navigator->depth(), 1);
        // The back button is a QToolButton, which scene.button cannot find since it looks for
        // QPushButton.
        QTest::mouseClick(scene.navigator->top()->findChild<QToolButton*>("pageBack"), Qt::LeftButton);
        QTRY_COMPARE(scene.navigator->depth(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), scene.field("userName"));
        // Types into whatever holds the focus, not into a named field, so the text arriving in
        // userName proves where the focus really is.
        QTest::keyClicks(QApplication::focusWidget(), "jorge");
        QCOMPARE(scene.field("userName")->text(), QStringLiteral("jorge"));
    }

    void whatTheStoreHoldsIsShownAgainOnEveryChange() {
        LoginScene scene;
        test::TestStore& store = scene.start(staffWithFormerAdmin());
        QVERIFY(scene.show());
        scene.type("userName", "beto");
        QCOMPARE(scene.button("recoveryLink")->text(), QStringLiteral("Olvidé mi contraseña"));

        scene.cloud.fixture.putSetting("pos_directory_cloud", "1");
        // The setting went into the fixture behind the store's back, so the store has to be told
        // to read again. The business name below goes through the store itself and needs no
        // reload.
        store.reload();
        QCOMPARE(scene.button("recoveryLink")->text(), QStringLiteral("Restablecer acceso"));
        store.signIn(UserRole::admin);
        store.setBusinessName("Ferretería El Clavo");
        QCOMPARE(scene.text("businessName"), QStringLiteral("Ferretería El Clavo"));
        // Showing the store's content anew must not wipe what the user has already typed.
        QCOMPARE(scene.field("userName")->text(), QStringLiteral("beto"));
    }

    void aPullOfDirectoryUsersTurnsTheLinkToThePortal() {
        LoginScene scene;
        scene.start(staffWithFormerAdmin());
        // A signed-in device makes the page pull on opening; nothing in this test presses the
        // refresh button.
        scene.cloud.signInDevice();
        const AppUser remote("u-remote", "Rosa", "rosa", UserRole::cashier, false);
        scene.cloud.cloud.addPullChanges(quarnel::List{
            quarnel::Map{{"type", "user.saved"}, {"entityId", remote.id}, {"payload", remote.toMap()}}});
        QVERIFY(scene.show());

        // No pos_directory_cloud setting is written here: the change of the link has to come from
        // the pulled user alone.
        QTRY_COMPARE(scene.button("recoveryLink")->text(), QStringLiteral("Restablecer acceso"));
        QCOMPARE(scene.cloud.cloud.receivedOn(pullPath).size(), std::size_t(1));
        QTRY_COMPARE(scene.button("refreshAccesses")->text(), QStringLiteral("Actualizar accesos"));
    }

    // The cloud's refusals are canned: a pull is never waited out here.
    void theRefreshIsBusyWhileItsPullRunsAndComesBackWhenTheCloudFails() {
        LoginScene scene;
        scene.start(staffWithFormerAdmin());
        scene.cloud.signInDevice();
        scene.cloud.cloud.answerWith(pullPath, {.status = 503, .body = R"({"error":"caído"})"});
        QVERIFY(scene.show());
        QPushButton* refresh = scene.button("refreshAccesses");
        // Lets the pull from opening the page arrive and finish first. Otherwise the button could
        // still be busy with it, and the later count of two would not stand for one pull on
        // opening plus one press.
        QTRY_COMPARE(scene.cloud.cloud.receivedOn(pullPath).size(), std::size_t(1));
        QTRY_VERIFY(refresh->isEnabled());

        scene.click("refreshAccesses");
        QCOMPARE(refresh->text(), QStringLiteral("Actualizando accesos…"));
        QVERIFY(!refresh->isEnabled());
        // A second press while busy hits a disabled button and must not add a third pull.
        QTest::mouseClick(refresh, Qt::LeftButton);
        // Typing goes on while the pull runs.
        scene.type("userName", "beto");
        QCOMPARE(scene.field("userName")->text(), QStringLiteral("beto"));

        QTRY_COMPARE(refresh->text(), QStringLiteral("Actualizar accesos"));
        QVERIFY(refresh->isEnabled());
        QCOMPARE(scene.cloud.cloud.receivedOn(pullPath).size(), std::size_t(2));
        // A failed refresh stays quiet: neither the error line nor the message bar mentions the
        // 503.
        QVERIFY(!scene.shown("loginError"));
        QCOMPARE(scene.bar->currentText(), QString());
    }

    void aPullThatEndsAfterThePageIsGoneTouchesNothing() {
        LoginScene scene;
        test::TestStore& store = scene.start(staffWithFormerAdmin());
        scene.cloud.signInDevice();
        QVERIFY(scene.show());
        // The pull from opening must be over before the change is added below, or it could fetch
        // the user itself and leave nothing for the pull under test.
        QTRY_COMPARE(scene.cloud.cloud.receivedOn(pullPath).size(), std::size_t(1));
        QTRY_VERIFY(scene.button("refreshAccesses")->isEnabled());
        const AppUser remote("u-remote", "Rosa", "rosa", UserRole::cashier, false);
        scene.cloud.cloud.addPullChanges(quarnel::List{
            quarnel::Map{{"type", "user.saved"}, {"entityId", remote.id}, {"payload", remote.toMap()}}});

        scene.click("refreshAccesses");
        // The page goes while its pull is still running. From here on scene.login points to
        // nothing usable, so the remaining checks ask the store and the cloud.
        delete scene.login;
        // The flag turns true once the pulled user has been applied, which shows that the pull ran
        // to its end without the page. A callback still reaching for the deleted page could crash
        // the test here.
        QTRY_VERIFY(store.hasCloudPosDirectoryFlag());
        QCOMPARE(scene.cloud.cloud.receivedOn(pullPath).size(), std::size_t(2));
    }
};

VELTO_TEST(LoginPageTest)
#include "tst_login_page.moc"
