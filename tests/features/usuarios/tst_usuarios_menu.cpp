/*
 * Opens administration entries of the overflow menu and checks which page lands on top of the
 * navigator. Each data row pairs a menu id with the object name of its page. The entry is looked
 * up in the menu built for the signed-in administrator and handed to handleVeltoMenuItem, and the
 * pushed page is dismissed at the end so that the handler can finish.
 */
#include "app/velto_app.h"
#include "features/config/negocio_page.h"
#include "features/config/tipo_cambio_page.h"
#include "features/usuarios/usuarios_page.h"
#include "navigation/velto_menu_actions.h"
#include "support/app_scene.h"
#include "widgets/page_navigator.h"

#include <QtTest>

using namespace velto;
using Id = VeltoMenuItemId;


class UsuariosMenuTest : public QObject {
    Q_OBJECT

private slots:
    void theAdministrationEntriesOpenTheirScreens_data() {
        QTest::addColumn<Id>("id");
        QTest::addColumn<QString>("pageName");
        QTest::newRow("users") << Id::usuarios << "usuariosPage";
        QTest::newRow("business data") << Id::datosNegocio << "negocioPage";
        QTest::newRow("exchange rate") << Id::tipoCambio << "tipoCambioPage";
    }

    void theAdministrationEntriesOpenTheirScreens() {
        QFETCH(Id, id);
        QFETCH(QString, pageName);
        test::AppScene scene(UserRole::admin);
        std::optional<VeltoMenuItem> entry;
        for (const VeltoMenuSection& group : buildVeltoOverflowMenu(scene.store(), true)) {
            for (const VeltoMenuItem& item : group.items) {
                if (item.id == id)
                    entry = item;
            }
        }
        // An entry missing from the menu stops the test here, before *entry is read.
        QVERIFY(entry);
        // The task is kept so that its end can be awaited after dismiss(), while the scene it
        // works on still exists.
        const QCoro::Task<> done = handleVeltoMenuItem(scene.shell(), scene.store(), scene.theme, *entry);
        PushedPage* top = scene.app->navigator().top();
        QVERIFY(top);
        QCOMPARE(top->content()->objectName(), pageName);
        top->dismiss();
        QTRY_VERIFY(done.isReady());
    }
};

VELTO_TEST(UsuariosMenuTest)
#include "tst_usuarios_menu.moc"
