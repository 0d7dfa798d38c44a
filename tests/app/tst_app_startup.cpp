#include "app/app_startup.h"
#include "app/velto_app.h"
#include "app/velto_shell.h"
#include "core/errors.h"
#include "support/store_fixtures.h"

#include <QLabel>
#include <QtTest>

using namespace velto;

class AppStartupTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheShellOnceTheStoreIsReady() {
        test::StoreFixture fixture;
        AppStartup startup(fixture.platform, fixture.options());
        startup.resize(1000, 700);
        startup.show();
        QTRY_VERIFY(startup.app() != nullptr);
        QVERIFY(startup.findChild<QWidget*>(QStringLiteral("veltoStarting")) == nullptr);
        QCOMPARE(startup.app()->shell().mode(), VeltoShell::Mode::signIn);
        QVERIFY(startup.app()->isVisible());
    }

    // The sign-in shows once the users are read; the history follows on the next turn of the loop.
    void theSignInShowsBeforeTheHistoryIsRead() {
        test::StoreFixture fixture;
        Sale sale;
        sale.id = QStringLiteral("s-1");
        sale.createdAt = DateTime::local(2025, 9, 5, 10);
        fixture.put(QStringLiteral("sales"), sale.id, sale.toMap());
        AppStartup startup(fixture.platform, fixture.options());
        QVERIFY(startup.app() != nullptr);
        QCOMPARE(startup.app()->shell().mode(), VeltoShell::Mode::signIn);
        QVERIFY(startup.store().lists().sales.empty());
        QVERIFY(!startup.store().lists().users.empty());
        QTRY_COMPARE(startup.store().lists().sales.size(), std::size_t(1));
        QCOMPARE(startup.app()->shell().mode(), VeltoShell::Mode::signIn);
    }

    void aFailedStartIsShownInTheWindowWithItsMessage() {
        test::StoreFixture fixture;
        StoreOptions options = fixture.options();
        options.openDatabase = []() -> std::shared_ptr<quarnel::Database> {
            throw StateError(QStringLiteral("No se pudo abrir la base de datos"));
        };
        AppStartup startup(fixture.platform, options);
        startup.show();
        QTRY_VERIFY(startup.findChild<QLabel*>(QStringLiteral("veltoStartError")) != nullptr);
        const auto* message = startup.findChild<QLabel*>(QStringLiteral("veltoStartError"));
        QCOMPARE(message->text(), QStringLiteral("No se pudo abrir la base de datos"));
        QVERIFY(message->isVisible());
        QVERIFY(startup.app() == nullptr);
    }
};

VELTO_TEST(AppStartupTest)
#include "tst_app_startup.moc"
