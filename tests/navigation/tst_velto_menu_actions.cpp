/*
 * Runs menu entries against the whole application and checks what a choice leaves behind: another
 * section, a pushed page, a sheet, a changed theme, a signed-out user or a message.
 * MenuActionsScene takes the entry from an administrator's menu but hands it to
 * handleVeltoMenuItem with the scene's own user signed in, so a role can be tried on entries its
 * own menu may not offer. The returned task tells how long a choice lasts: ready at once for
 * entries that act and finish, pending while a page or the chat is open.
 */
#include "app/velto_app.h"
#include "app/velto_shell.h"
#include "features/brain/brain_page.h"
#include "navigation/velto_menu_actions.h"
#include "support/app_scene.h"
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"
#include "theme/velto_theme_controller.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/sheets/adaptive_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using Id = VeltoMenuItemId;


namespace {

// The whole application with `role` signed in.
struct MenuActionsScene : test::AppScene {
    explicit MenuActionsScene(UserRole role, BusinessKind kind = BusinessKind::retail)
        : AppScene(role, {1200, 800}, kind) {}

    QWidget& context() { return app->shell(); }
    // The entry as an administrator's full menu holds it now.
    VeltoMenuItem adminItem(Id id) {
        // The current user is put aside here and put back below, because the full menu is built
        // with an administrator signed in. With the user restored, even if that was nobody, the
        // choice that follows runs under the scene's role.
        const std::optional<AppUser> user = store().state().currentUser;
        store().signIn(UserRole::admin);
        std::optional<VeltoMenuItem> found;
        for (const VeltoMenuSection& group : buildVeltoOverflowMenu(store(), true)) {
            for (const VeltoMenuItem& item : group.items) {
                if (item.id == id)
                    found = item;
            }
        }
        store().setCurrentUser(user);
        // Throws std::bad_optional_access when the administrator's menu lacks the id, so a wrong
        // id does not go on as an empty entry.
        return found.value();
    }
    QCoro::Task<> choose(Id id) { return handleVeltoMenuItem(context(), store(), theme, adminItem(id)); }
    // Empty when no page is pushed. A page on top must hold a QLabel named pageTitle, whose text
    // is what the tests compare.
    QString pushedTitle() const {
        PushedPage* top = app->navigator().top();
        return top != nullptr ? top->findChild<QLabel*>(QStringLiteral("pageTitle"))->text() : QString();
    }
};

} // namespace

class VeltoMenuActionsTest : public QObject {
    Q_OBJECT

private slots:
    void theCatalogueOpensTheArticleEditorAndItsPriceListsOverIt() {
        MenuActionsScene scene(UserRole::admin);
        scene.store().setSection(VeltoSection::catalogo);
        QCoreApplication::processEvents();
        auto* newArticle = scene.app->findChild<QPushButton*>(QStringLiteral("catalogNewArticle"));
        QVERIFY(newArticle);
        newArticle->click();
        QCOMPARE(scene.pushedTitle(), QStringLiteral("Nuevo artículo"));
        // Kept for the end of the test: after the price lists are dismissed, the very same editor
        // object must be on top again, not a new one.
        PushedPage* editor = scene.app->navigator().top();
        editor->findChild<QPushButton*>(QStringLiteral("editorManageLists"))->click();
        QCOMPARE(scene.app->navigator().depth(), 2);
        QCOMPARE(scene.pushedTitle(), QStringLiteral("Listas de precios"));
        scene.app->navigator().top()->dismiss();
        QCOMPARE(scene.app->navigator().top(), editor);
    }

    void sectionEntriesChangeTheSection_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<Id>("id");
        QTest::addColumn<VeltoSection>("section");
        QTest::newRow("admin, catálogo") << UserRole::admin << Id::catalogo << VeltoSection::catalogo;
        QTest::newRow("admin, compras") << UserRole::admin << Id::comprasProveedores << VeltoSection::compras;
        // For the cashier and wms rows the choice ends at home: neither the section asked for nor
        // the one they were in.
        QTest::newRow("cashier, catálogo") << UserRole::cashier << Id::catalogo << VeltoSection::home;
        QTest::newRow("wms, compras") << UserRole::wms << Id::comprasProveedores << VeltoSection::home;
    }

    void sectionEntriesChangeTheSection() {
        QFETCH(UserRole, role);
        QFETCH(Id, id);
        QFETCH(VeltoSection, section);
        MenuActionsScene scene(role);
        // No row expects caja, so a choice that does nothing fails.
        scene.store().setSection(VeltoSection::caja);
        const QCoro::Task<> done = scene.choose(id);
        QVERIFY(done.isReady());
        QCOMPARE(scene.store().state().section, section);
        QCOMPARE(scene.app->navigator().depth(), 0);
    }

    void anOpenEntryPushesItsPageUntilItIsClosed_data() {
        QTest::addColumn<Id>("id");
        QTest::addColumn<QString>("title");
        QTest::newRow("tickets") << Id::tickets << QStringLiteral("Tickets");
        QTest::newRow("a report") << Id::kardex << QStringLiteral("Kardex de inventario");
        QTest::newRow("the day's summary") << Id::asiVaTuNegocio << QStringLiteral("Así va tu negocio");
        QTest::newRow("business data") << Id::datosNegocio << QStringLiteral("Datos del negocio");
        QTest::newRow("users") << Id::usuarios << QStringLiteral("Usuarios");
        // The entry names one of its tasks; the page is titled by all it does.
        QTest::newRow("backup") << Id::mantenimientoCatalogo << QStringLiteral("Respaldo y mantenimiento");
    }

    void anOpenEntryPushesItsPageUntilItIsClosed() {
        QFETCH(Id, id);
        QFETCH(QString, title);
        MenuActionsScene scene(UserRole::admin);
        const QCoro::Task<> done = scene.choose(id);
        QCOMPARE(scene.app->navigator().depth(), 1);
        QCOMPARE(scene.pushedTitle(), title);
        // Running the pending events gives the task a chance to finish too early, which the next
        // check would catch.
        QCoreApplication::processEvents();
        QVERIFY(!done.isReady());

        QTest::keyClick(scene.app->navigator().top(), Qt::Key_Escape);
        // Closing may complete through the event loop, so both the task and the navigator's depth
        // are polled.
        QTRY_VERIFY(done.isReady());
        QTRY_COMPARE(scene.app->navigator().depth(), 0);
    }

    void theAssistantEntryOpensTheChatOverTheWindowUntilItIsClosed() {
        MenuActionsScene scene(UserRole::admin);
        const QCoro::Task<> done = scene.choose(Id::velto);
        QCOMPARE(scene.app->navigator().depth(), 0);
        auto* chat = scene.app->findChild<BrainPage*>();
        QVERIFY(chat);
        // The chat sits in an AdaptiveSheet while the page navigator stays at depth 0, so it is
        // closed through its sheet and not through the navigator.
        QVERIFY(AdaptiveSheet::of(chat));
        QCoreApplication::processEvents();
        QVERIFY(!done.isReady());

        AdaptiveSheet::of(chat)->dismiss();
        QTRY_VERIFY(done.isReady());
    }

    // The page title follows the business kind: a restaurant reads Reservas where the menu of a
    // salon says Citas.
    void theAgendaOpensUnderTheBusinessKindsWord() {
        MenuActionsScene scene(UserRole::admin, BusinessKind::restaurant);
        const QCoro::Task<> done = scene.choose(Id::agenda);
        QCOMPARE(scene.pushedTitle(), QStringLiteral("Reservas"));
        scene.app->navigator().top()->dismiss();
        QTRY_VERIFY(done.isReady());
    }

    void theThemeEntryTogglesTheTheme() {
        MenuActionsScene scene(UserRole::cashier);
        QVERIFY(scene.theme.isDark());
        QVERIFY(scene.choose(Id::apariencia).isReady());
        QVERIFY(!scene.theme.isDark());
        QVERIFY(scene.choose(Id::apariencia).isReady());
        QVERIFY(scene.theme.isDark());
    }

    void theLockEntrySignsOutAndEmptiesTheTicket() {
        MenuActionsScene scene(UserRole::cashier);
        // This entry finishes at once and leaves the user signed in, so the sign-out below is the
        // lock entry's doing.
        QVERIFY(scene.choose(Id::dispositivo).isReady());
        QVERIFY(scene.store().state().currentUser.has_value());
        QVERIFY(scene.choose(Id::bloquearCaja).isReady());
        QVERIFY(!scene.store().state().currentUser.has_value());
        QCOMPARE(scene.app->shell().mode(), VeltoShell::Mode::signIn);
    }

    // The cashier is handed an entry from the administrator's menu, so the refusal has to come
    // when it is chosen, not from hiding it. The administrator's row expects an empty text:
    // success shows no message.
    void theProductionEntryFlipsOrShowsTheRefusal_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<bool>("preparesAfter");
        QTest::addColumn<QString>("message");
        QTest::newRow("admin") << UserRole::admin << true << QString();
        QTest::newRow("cashier") << UserRole::cashier << false
                                 << QStringLiteral("Sólo el administrador puede activar la preparación.");
    }

    void theProductionEntryFlipsOrShowsTheRefusal() {
        QFETCH(UserRole, role);
        QFETCH(bool, preparesAfter);
        QFETCH(QString, message);
        MenuActionsScene scene(role);
        QVERIFY(scene.choose(Id::preparaProductos).isReady());
        QCOMPARE(scene.store().settings().preparesProducts, preparesAfter);
        QCOMPARE(scene.app->messages().currentText(), message);
    }
};

VELTO_TEST(VeltoMenuActionsTest)
#include "tst_velto_menu_actions.moc"
