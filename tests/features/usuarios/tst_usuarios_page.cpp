/*
 * Drives the users page and its editor as a person would, by typing, pressing and clicking, and
 * then compares the cards, the message bar and the stored users. A test fills a UsersScene with
 * start(), signs somebody in, may change records behind the store and reload it, and only then
 * shows the page. Saving and publishing finish through the event loop, so their outcome is awaited
 * with QTRY checks before the stored data is read. The publishing tests also look at the requests
 * that reached the scene's cloud or set its answers.
 */
#include "features/usuarios/directory_card.h"
#include "support/dialog_refusal.h"
#include "support/screen_shots.h"
#include "users_scene.h"

#include <QComboBox>
#include <QToolButton>
#include <QtTest>

using namespace velto;
using test::storedUser;
using test::UsersScene;

namespace {

const QString lastAdminRefusal =
    QStringLiteral("No se puede desactivar ni quitar el rol de administrador al último administrador activo");

// Ana, the owner and only administrator, signed in, with a cashier beside her.
struct AdminScene : UsersScene {
    AdminScene() {
        AppUser ana = storedUser("u-ana", "Ana", "ana", UserRole::admin);
        ana.isOwner = true;
        start({ana, storedUser("u-beto", "Beto", "beto", UserRole::cashier)});
        signInAs("u-ana");
    }
};

// Reads the detail text of a card, such as "@kiosco · Kiosco". The card must exist already, so the
// page has to be shown first.
QString detailOf(const UsersScene& scene, const QString& userId) {
    return scene.card(userId)->findChild<QLabel*>("userCardDetail")->text();
}

} // namespace

class UsuariosPageTest : public QObject {
    Q_OBJECT

private slots:
    void eachCardTellsUserNameRoleAndMarks() {
        UsersScene scene;
        AppUser ana = storedUser("u-ana", "Ana", "ana", UserRole::admin);
        ana.isOwner = true;
        // Ana is inactive here, so a second administrator, Jefa, is the one signed in.
        ana.active = false;
        AppUser demo = storedUser("u-demo", "Demo", "demo", UserRole::cashier);
        // Five users are stored and this one is not counted, which gives the 4 of the directory
        // text; inactive Ana does count.
        demo.isDemo = true;
        AppUser chief = storedUser("u-chief", "Jefa", "jefa", UserRole::admin);
        scene.start({ana, demo, chief, storedUser("u-kiosk", "Kiosco", "kiosco", UserRole::kiosk),
                     storedUser("u-wms", "Bodega", "bodega", UserRole::wms)});
        scene.signInAs("u-chief");
        QVERIFY(scene.show());

        QCOMPARE(detailOf(scene, "u-ana"), QStringLiteral("@ana · Admin · propietario · inactivo"));
        QCOMPARE(detailOf(scene, "u-demo"), QStringLiteral("@demo · Cajero · demo"));
        QCOMPARE(detailOf(scene, "u-kiosk"), QStringLiteral("@kiosco · Kiosco"));
        QCOMPARE(detailOf(scene, "u-wms"), QStringLiteral("@bodega · Almacén"));
        // Ordered by name, inactive users included.
        QStringList order;
        // findChildren() lists siblings in the order they became children of their parent, so this
        // compares the order in which the cards were added, not their positions on the screen.
        for (const UserCard* card : scene.page->findChildren<UserCard*>())
            order << card->findChild<QLabel*>("userCardName")->text();
        QCOMPARE(order, QStringList({"Ana", "Bodega", "Demo", "Jefa", "Kiosco"}));
        // Demo users are not counted among those ready to publish.
        QVERIFY(scene.find<QLabel>("directoryText")->text().startsWith("Hay 4 usuarios locales. Publícalos"));
        test::saveShots(scene.window, "usuarios");
    }

    void theDirectorySaysHowManyUsersWaitToBePublished_data() {
        QTest::addColumn<int>("users");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << 1
                             << "Hay 1 usuario local. Publícalo al negocio para que otras cajas lo reciban.";
        QTest::newRow("two")
            << 2 << "Hay 2 usuarios locales. Publícalos al negocio para que otras cajas los reciban.";
    }

    void theDirectorySaysHowManyUsersWaitToBePublished() {
        QFETCH(int, users);
        QFETCH(QString, text);
        UsersScene scene;
        std::vector<AppUser> stored{storedUser("u-chief", "Jefa", "jefa", UserRole::admin)};
        if (users > 1)
            stored.push_back(storedUser("u-ana", "Ana", "ana", UserRole::cashier));
        scene.start(stored);
        scene.signInAs("u-chief");
        QVERIFY(scene.show());
        QCOMPARE(scene.find<QLabel>("directoryText")->text(), text);
    }

    // The checks run in the order name, user name, password given, password length, and the first
    // that fails is the one told. The first row is empty throughout and still gets only the error
    // about the name.
    void theEditorChecksInOrderAndStaysOpen_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::newRow("no name") << false << ""
                                 << ""
                                 << ""
                                 << "Escribe el nombre";
        QTest::newRow("blank name") << false << "   "
                                    << "x"
                                    << "12345678"
                                    << "Escribe el nombre";
        QTest::newRow("no user name") << false << "Caro"
                                      << "  "
                                      << ""
                                      << "Escribe el usuario";
        QTest::newRow("new without password") << false << "Caro"
                                              << "caro"
                                              << ""
                                              << "Escribe una contraseña";
        // Seven characters are one too few; the tests that create a user type exactly eight.
        QTest::newRow("new, seven characters") << false << "Caro"
                                               << "caro"
                                               << "1234567"
                                               << "La contraseña debe tener al menos 8 caracteres";
        // An existing user may leave the password empty, but one that is typed has to pass the
        // same length check.
        QTest::newRow("existing, seven characters") << true << "Beto"
                                                    << "beto"
                                                    << "abcdefg"
                                                    << "La contraseña debe tener al menos 8 caracteres";
    }

    void theEditorChecksInOrderAndStaysOpen() {
        QFETCH(bool, existing);
        QFETCH(QString, name);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, error);
        AdminScene scene;
        QVERIFY(scene.show());
        UserEditor* editor = scene.openEditor(existing ? "u-beto" : "");
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(),
                 existing ? QStringLiteral("Usuario") : QStringLiteral("Nuevo usuario"));
        UsersScene::type(editor, "userEditorName", name);
        UsersScene::type(editor, "userEditorUsername", username);
        UsersScene::type(editor, "userEditorPassword", password);
        UsersScene::press(editor, "Guardar");

        QVERIFY(editor->isVisible());
        QCOMPARE(test::shownNote(*editor, "userEditorError"), error);
        // Ana and Beto are still the only two, so the failed save has stored nobody.
        QCOMPARE(scene.store().lists().users.size(), std::size_t(2));
        // Typing clears the error.
        QTest::keyClicks(editor->findChild<QLineEdit*>("userEditorName"), "a");
        QCOMPARE(test::shownNote(*editor, "userEditorError"), QStringLiteral("hidden"));
        // Closing throws away what was typed; the user count after it shows that nothing is saved
        // on the way out.
        UsersScene::press(editor, "Cerrar");
        QTRY_VERIFY(!editor->isVisible());
        QCOMPARE(scene.store().lists().users.size(), std::size_t(2));
    }

    void aNewUserIsCreatedWithItsUserNameInLowerCase() {
        AdminScene scene;
        QVERIFY(scene.show());
        UserEditor* editor = scene.openEditor();
        QVERIFY(editor);
        // The role is not chosen in this test, so the cashier checked on the saved user comes from
        // this preset.
        QCOMPARE(editor->findChild<QComboBox*>("userEditorRole")->currentText(), QStringLiteral("Cajero"));
        // The blanks around the name are cut off on saving, and Caro.D is stored as caro.d.
        UsersScene::type(editor, "userEditorName", "  Caro Ruiz ");
        UsersScene::type(editor, "userEditorUsername", "Caro.D");
        UsersScene::type(editor, "userEditorPassword", "12345678");
        // Return in the password field saves just as Guardar does.
        QTest::keyClick(editor->findChild<QLineEdit*>("userEditorPassword"), Qt::Key_Return);

        QTRY_COMPARE(scene.message(), QStringLiteral("Usuario creado"));
        const auto& users = scene.store().lists().users;
        // Searching by the lower-case form is itself the check: a user stored as Caro.D would not
        // be found.
        const auto caro = std::ranges::find(users, QStringLiteral("caro.d"), &AppUser::username);
        QVERIFY(caro != users.end());
        QCOMPARE(caro->name, QStringLiteral("Caro Ruiz"));
        QCOMPARE(caro->role, UserRole::cashier);
        QVERIFY(caro->active);
        QCOMPARE(caro->version, 1);
        // Unlocking with the typed password shows that the stored credentials work, which the
        // fields compared above do not tell.
        QVERIFY(scene.store().unlockWithCredentials("caro.d", "12345678"));
        QVERIFY(scene.card(caro->id));
    }

    void theMessageOfANewUserLeavesTheButtonInSight_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("700x600") << QSize(700, 600);
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1366x768") << QSize(1366, 768);
    }

    void theMessageOfANewUserLeavesTheButtonInSight() {
        QFETCH(QSize, size);
        AdminScene scene;
        QVERIFY(scene.show(size));
        UserEditor* editor = scene.openEditor();
        QVERIFY(editor);
        UsersScene::type(editor, "userEditorName", "Caro Ruiz");
        UsersScene::type(editor, "userEditorUsername", "caro");
        UsersScene::type(editor, "userEditorPassword", "12345678");
        QTest::keyClick(editor->findChild<QLineEdit*>("userEditorPassword"), Qt::Key_Return);
        QTRY_COMPARE(scene.message(), QStringLiteral("Usuario creado"));
        const auto* add = scene.find<QPushButton>(QStringLiteral("addUser"));
        QVERIFY(add->isVisible());
        // The button's corner is mapped to the window because the bar's geometry is in window
        // coordinates, while the button's own geometry is relative to its parent inside the page.
        const QRect button(add->mapTo(&scene.window, QPoint(0, 0)), add->size());
        QVERIFY(!scene.bar->geometry().intersects(button));
        // A bar outside the window would also miss the button, so it has to lie fully inside as
        // well.
        QVERIFY(scene.window.rect().contains(scene.bar->geometry()));
    }

    // Saving makes the cards again; the focus does not go with the card that had it, so Escape still
    // leaves the page without a Tab first.
    void escapeStillLeavesThePageAfterASave() {
        // The window is put together here instead of by show(), because Escape needs a navigator
        // around the page. The scene's page and bar are set by hand for that reason.
        AdminScene scene;
        auto* layout = new QVBoxLayout(&scene.window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* navigator = new PageNavigator(&scene.window);
        layout->addWidget(navigator);
        // The base does not count in depth(): with the users page pushed on it, leaving that page
        // brings the depth back to 0.
        navigator->setBase(new QWidget);
        scene.page = new UsuariosPage(scene.store());
        navigator->push(scene.page, QStringLiteral("Usuarios"));
        scene.bar = new MessageBar(scene.window);
        scene.window.resize(900, 720);
        scene.window.show();
        scene.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));
        UserEditor* editor = scene.openEditor("u-beto");
        QVERIFY(editor);
        UsersScene::type(editor, "userEditorName", "Alberto");
        UsersScene::press(editor, "Guardar");
        QTRY_COMPARE(scene.message(), QStringLiteral("Usuario actualizado"));
        // The window is active again once the editor has gone.
        scene.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));

        // The key goes to the window, not to a chosen widget, so Qt delivers it to whatever holds
        // the focus after the save. Sending it straight to the page would hide a lost focus.
        QTest::keyClick(scene.window.windowHandle(), Qt::Key_Escape);

        QTRY_COMPARE(navigator->depth(), 0);
    }

    void anEmptyPasswordKeepsTheStoredOneAndRaisesTheVersion() {
        AdminScene scene;
        // Version 4 is written behind the store and read in by reload(), so the 5 expected after
        // saving shows a raise by one and not a fixed number for edited users.
        AppUser beto = scene.stored("u-beto");
        beto.version = 4;
        scene.cloud.fixture.put("users", beto.id, beto.toMap());
        scene.store().reload();
        QVERIFY(scene.show());
        UserEditor* editor = scene.openEditor("u-beto");
        QVERIFY(editor);
        QCOMPARE(editor->findChild<QLineEdit*>("userEditorName")->text(), QStringLiteral("Beto"));
        // The field starts empty for an existing user, and leaving it so is what keeps hash and
        // salt unchanged below.
        QVERIFY(editor->findChild<QLineEdit*>("userEditorPassword")->text().isEmpty());
        UsersScene::type(editor, "userEditorName", "Alberto");
        editor->findChild<QComboBox*>("userEditorRole")->setCurrentText("Almacén");
        UsersScene::press(editor, "Guardar");

        QTRY_COMPARE(scene.message(), QStringLiteral("Usuario actualizado"));
        const AppUser saved = scene.stored("u-beto");
        QCOMPARE(saved.name, QStringLiteral("Alberto"));
        QCOMPARE(saved.role, UserRole::wms);
        QCOMPARE(saved.pinHash, beto.pinHash);
        QCOMPARE(saved.pinSalt, beto.pinSalt);
        QCOMPARE(saved.version, 5);
        QCOMPARE(detailOf(scene, "u-beto"), QStringLiteral("@beto · Almacén"));
    }

    // These names pass the editor's own checks, so it closes first and the store's refusal arrives
    // in the message bar.
    void theStoreRefusesBadOrTakenUserNamesAfterTheEditorCloses_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("refusal");
        const QString badName = QStringLiteral("El usuario debe tener entre 3 y 40 caracteres sin espacios");
        QTest::newRow("two characters") << "ab" << badName;
        // Three characters long, so only the blank inside can be the reason.
        QTest::newRow("blank inside") << "a b" << badName;
        // EVA is compared without regard to case and meets the stored eva; that Eva is inactive
        // does not free her user name.
        QTest::newRow("inactive user's, other case") << "EVA"
                                                     << "Ese nombre de usuario ya está registrado";
    }

    void theStoreRefusesBadOrTakenUserNamesAfterTheEditorCloses() {
        QFETCH(QString, username);
        QFETCH(QString, refusal);
        AdminScene scene;
        AppUser eva = storedUser("u-eva", "Eva", "eva", UserRole::cashier);
        eva.active = false;
        scene.cloud.fixture.put("users", eva.id, eva.toMap());
        scene.store().reload();
        QVERIFY(scene.show());
        UserEditor* editor = scene.openEditor();
        QVERIFY(editor);
        UsersScene::type(editor, "userEditorName", "Caro");
        UsersScene::type(editor, "userEditorUsername", username);
        UsersScene::type(editor, "userEditorPassword", "12345678");
        UsersScene::press(editor, "Guardar");

        QTRY_VERIFY(!editor->isVisible());
        QTRY_COMPARE(scene.message(), refusal);
        QCOMPARE(scene.store().lists().users.size(), std::size_t(3));
    }

    // The business must keep an active administrator who can sign in and change things.
    void theLastActiveAdministratorCannotLoseTheRole_data() {
        QTest::addColumn<bool>("deactivate");
        QTest::newRow("made a cashier") << false;
        QTest::newRow("deactivated") << true;
    }

    void theLastActiveAdministratorCannotLoseTheRole() {
        QFETCH(bool, deactivate);
        AdminScene scene;
        QVERIFY(scene.show());
        UserEditor* editor = scene.openEditor("u-ana");
        QVERIFY(editor);
        // Both ways of losing the last administrator go through the same save: the click switches
        // off the active mark, the other branch picks another role.
        if (deactivate)
            QTest::mouseClick(editor->findChild<QAbstractButton*>("userEditorActive"), Qt::LeftButton);
        else
            editor->findChild<QComboBox*>("userEditorRole")->setCurrentText("Cajero");
        UsersScene::press(editor, "Guardar");

        QTRY_COMPARE(scene.message(), lastAdminRefusal);
        // The record is read again after the refusal: neither the role nor the active mark may
        // have changed, and addUser still showing means the page still treats Ana as an
        // administrator.
        const AppUser ana = scene.stored("u-ana");
        QCOMPARE(ana.role, UserRole::admin);
        QVERIFY(ana.active);
        QVERIFY(scene.find<QPushButton>("addUser")->isVisible());
    }

    void aCashierSeesTheListOnly() {
        UsersScene scene;
        scene.start({storedUser("u-ana", "Ana", "ana", UserRole::admin),
                     storedUser("u-beto", "Beto", "beto", UserRole::cashier)});
        scene.signInAs("u-beto");
        QVERIFY(scene.show());

        QVERIFY(scene.card("u-ana")->isVisible());
        // The controls exist for a cashier too but are hidden, so they are found and then asked
        // for their visibility.
        QVERIFY(!scene.find("directoryCard")->isVisible());
        QVERIFY(!scene.find("publishUsers")->isVisible());
        QVERIFY(!scene.find("addUser")->isVisible());
        // Mouse and keyboard are both tried. Running the pending events gives an editor opened
        // late the chance to appear before its absence is checked.
        QTest::mouseClick(scene.card("u-ana"), Qt::LeftButton);
        QTest::keyClick(scene.card("u-ana"), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(!scene.find<UserEditor>("userEditor"));
        QVERIFY(scene.message().isEmpty());
    }

    void publishingReportsTheCountsAndTurnsToPortalMode() {
        UsersScene scene;
        scene.start({storedUser("u-ana", "Ana", "ana", UserRole::admin)});
        scene.signInAs("u-ana");
        scene.cloud.signInDevice();
        // Ana is in the directory already; this computer has not learnt of it yet.
        QCoro::waitFor(scene.store().publishLocalUsersToCloud());
        // Writing 0 puts this computer in local mode again while Ana stays in the directory, which
        // is why she is the one counted under Ya existían later.
        scene.cloud.fixture.putSetting("pos_directory_cloud", "0");
        for (const AppUser& user : {storedUser("u-beto", "Beto", "beto", UserRole::cashier),
                                    storedUser("u-caro", "Caro", "caro", UserRole::wms)})
            scene.cloud.fixture.put("users", user.id, user.toMap());
        // The setting and the two users were written past the store, so it has to read them in
        // before the page is shown.
        scene.store().reload();
        QVERIFY(scene.show());
        QVERIFY(scene.find("publishUsers")->isVisible());

        QTest::mouseClick(scene.find<QToolButton>("publishUsers"), Qt::LeftButton);
        auto* confirm = scene.find<ResponsiveDialog>("publishConfirm");
        QVERIFY(confirm);
        QTRY_VERIFY(confirm->isVisible());
        const QString question = confirm->findChild<QLabel*>("publishQuestion")->text();
        QVERIFY(question.contains("• Ana (@ana)\n• Beto (@beto)\n• Caro (@caro)\n\nRequiere Internet."));
        UsersScene::press(confirm, "Publicar");

        QTRY_COMPARE(scene.message(), QStringLiteral("Publicados: 2. Ya existían: 1."));
        // Three and not four: publishing Ana again does not add her twice.
        QCOMPARE(scene.cloud.cloud.directory().size(), qsizetype(3));
        QTRY_COMPARE(scene.find<QLabel>("directoryTitle")->text(), QStringLiteral("Equipo POS en el portal"));
        QVERIFY(!scene.find("publishUsers")->isVisible());
        QVERIFY(!scene.find("addUser")->isVisible());
        // The rebuilt cards show once the event loop has run.
        QTRY_VERIFY(scene.card("u-caro")->isVisible());

        // In portal mode a card points to the portal instead of opening the editor.
        scene.bar->hideCurrent();
        // The message about publishing was taken away just before, so the text read next comes
        // from this click.
        QTest::mouseClick(scene.card("u-beto"), Qt::LeftButton);
        QCOMPARE(scene.message(), QStringLiteral("Administra los usuarios en el portal del negocio: ") +
                                      DirectoryCard::portalPlace());
        QVERIFY(!scene.find<UserEditor>("userEditor"));
        test::saveShots(scene.window, "usuarios-portal");
    }

    void onlyMapEntriesOfAKnownStatusAreCounted() {
        UsersScene scene;
        scene.start({storedUser("u-ana", "Ana", "ana", UserRole::admin)});
        scene.signInAs("u-ana");
        scene.cloud.signInDevice();
        // The answer mixes four results. The object with published gives 1 and the last object
        // with exists gives 1; the bare string "exists" is no object and rejected is not a counted
        // status, so neither adds to the message.
        scene.cloud.cloud.answerWith(
            "/v1/pos-users/publish",
            {.body = R"({"directorySize":0,"results":[{"id":"u-ana","status":"published"},"exists",)"
                     R"({"status":"rejected"},{"status":"exists"}]})"});
        QVERIFY(scene.show());
        QTest::mouseClick(scene.find<QPushButton>("directoryPublish"), Qt::LeftButton);
        auto* confirm = scene.find<ResponsiveDialog>("publishConfirm");
        QTRY_VERIFY(confirm->isVisible());
        UsersScene::press(confirm, "Publicar");

        QTRY_COMPARE(scene.message(), QStringLiteral("Publicados: 1. Ya existían: 1."));
        // An empty directory leaves the business in local mode.
        QCOMPARE(scene.find<QLabel>("directoryTitle")->text(), QStringLiteral("Directorio del negocio"));
        // directorySize is 0 in that answer, so adding users here stays possible, unlike after a
        // publication that fills the directory.
        QVERIFY(scene.find("addUser")->isVisible());
    }

    void withNoUserReadyThereIsNothingToPublish() {
        UsersScene scene;
        AppUser demo = storedUser("u-demo", "Demo", "demo", UserRole::admin);
        demo.isDemo = true;
        // Neither user is ready to publish: one is a demo user, the other is made by the
        // constructor with no password given.
        scene.start({demo, AppUser("u-plain", "Sin clave", "sinclave", UserRole::cashier, false)});
        scene.signInAs("u-demo");
        scene.cloud.signInDevice();
        QVERIFY(scene.show());
        QVERIFY(!scene.find("directoryPublish")->isVisible());
        QVERIFY(scene.find<QLabel>("directoryText")->text().contains("primer administrador"));

        // The button in the directory card is hidden, but this one still takes a click and answers
        // with a message, without a dialog and without a request.
        QTest::mouseClick(scene.find<QToolButton>("publishUsers"), Qt::LeftButton);
        QCOMPARE(scene.message(), QStringLiteral("No hay usuarios locales para publicar"));
        QVERIFY(!scene.find("publishConfirm"));
        QVERIFY(scene.cloud.cloud.receivedOn(u"/v1/pos-users/publish").empty());
    }

    void aCancelledOrFailedPublicationChangesNothing() {
        UsersScene scene;
        scene.start({storedUser("u-ana", "Ana", "ana", UserRole::admin)});
        scene.signInAs("u-ana");
        scene.cloud.signInDevice();
        // The cloud answers with status 500; the error text in the body is what the message bar
        // shows at the end.
        scene.cloud.cloud.answerWith("/v1/pos-users/publish",
                                     {.status = 500, .body = R"({"error":"caído"})"});
        QVERIFY(scene.show());

        QTest::mouseClick(scene.find<QToolButton>("publishUsers"), Qt::LeftButton);
        auto* confirm = scene.find<ResponsiveDialog>("publishConfirm");
        QTRY_VERIFY(confirm->isVisible());
        UsersScene::press(confirm, "Cancelar");
        QTRY_VERIFY(!confirm->isVisible());
        QVERIFY(scene.cloud.cloud.receivedOn(u"/v1/pos-users/publish").empty());
        // A closed dialog may still wait for its deletion. Deleting it now keeps the next find()
        // from returning the cancelled dialog instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QTest::mouseClick(scene.find<QToolButton>("publishUsers"), Qt::LeftButton);
        confirm = scene.find<ResponsiveDialog>("publishConfirm");
        QTRY_VERIFY(confirm->isVisible());
        UsersScene::press(confirm, "Publicar");
        QTRY_COMPARE(scene.message(), QStringLiteral("caído"));
        // The setting is absent, not merely 0: a failed publication leaves the business in local
        // mode.
        QVERIFY(!scene.cloud.fixture.setting("pos_directory_cloud"));
    }
};

VELTO_TEST(UsuariosPageTest)
#include "tst_usuarios_page.moc"
