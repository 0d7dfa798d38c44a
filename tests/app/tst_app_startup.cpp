#include "app/app_startup.h"
#include "app/velto_app.h"
#include "app/velto_shell.h"
#include "core/errors.h"
#include "support/cloud_stand_in.h"
#include "support/screen_shots.h"
#include "support/store_fixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <optional>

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

    // The day's official rate, asked in the background once the business is loaded, still arrives:
    // asked once, and kept.
    void theDaysRateArrivesAfterTheStart() {
        test::CloudStandIn cloud;
        cloud.setDofAnswer({{QStringLiteral("ok"), true},
                            {QStringLiteral("rate"), QStringLiteral("17.4567")},
                            {QStringLiteral("rateDate"), QDate::currentDate().toString(Qt::ISODate)},
                            {QStringLiteral("source"), QStringLiteral("banxico")}});
        test::StoreFixture fixture;
        fixture.cloudOrigin = cloud.origin();
        AppStartup startup(fixture.platform, fixture.options());
        QSignalSpy loaded(&startup.store(), &VeltoStore::businessLoaded);
        startup.resize(1000, 700);
        startup.show();
        QTRY_COMPARE(startup.store().state().rates.dofRate, 17.4567);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(cloud.receivedOn(u"/v1/fx/dof").size(), std::size_t(1));
    }

    // A locked keyring holds the first request; the notice comes once the patience is over.
    void aKeychainThatDoesNotAnswerIsToldWithRetryAndQuit_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("started");
        QTest::newRow("retry") << QStringLiteral("keychainWaitRetry") << true;
        QTest::newRow("quit") << QStringLiteral("keychainWaitQuit") << false;
    }
    void aKeychainThatDoesNotAnswerIsToldWithRetryAndQuit() {
        QFETCH(QString, choice);
        QFETCH(bool, started);
        test::StoreFixture fixture;
        fixture.platform.keychainRequestsToHold = 1;
        StoreOptions options = fixture.options();
        options.keychainPatience = std::chrono::milliseconds(50);
        AppStartup startup(fixture.platform, options);
        startup.resize(1000, 700);
        startup.show();
        auto* notice = startup.findChild<QWidget*>(QStringLiteral("keychainWaitNotice"));
        QVERIFY(notice != nullptr);
        QVERIFY(!notice->isVisible());
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(startup.findChild<QLabel*>(QStringLiteral("keychainWaitTitle"))->text(),
                 QStringLiteral("Esperando al llavero del sistema"));
        if (started) {
            test::saveShots(startup, QStringLiteral("keychain-wait-wide"));
            startup.resize(800, 600);
            test::saveShots(startup, QStringLiteral("keychain-wait-narrow"));
        }
        QVERIFY(startup.app() == nullptr);
        const auto keychainRequests = [&fixture] {
            return int(std::ranges::count_if(fixture.platform.requests, [](const auto& request) {
                return request.kind == QStringLiteral("readSecret");
            }));
        };
        QCOMPARE(keychainRequests(), 1);

        QTest::mouseClick(startup.findChild<QPushButton*>(choice), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(startup.isVisible(), started);
        QCOMPARE(startup.app() != nullptr, started);
        // Asked again, the keychain answered at once: the start went on past it.
        QCOMPARE(keychainRequests() > 1, started);
        // The first request's late answer changes nothing.
        fixture.platform.answerHeldKeychainRequests();
        QTRY_VERIFY(startup.app() != nullptr);
        QCOMPARE(startup.store().settings().deviceId.isEmpty(), false);
    }

    // The business loads a share a turn after the sign-in shows: a PIN typed on the next turn reaches
    // the sign-in before it ends, and signing in lands on whole lists.
    void theSignInTakesAPinWhileTheBusinessLoads() {
        test::StoreFixture fixture;
        fixture.put(
            QStringLiteral("users"), QStringLiteral("u-1"),
            test::withPin(AppUser("u-1", "Zoila", "zoila", UserRole::cashier, false), "2468").toMap());
        for (int n = 0; n < 200; ++n) {
            Sale sale;
            sale.id = QStringLiteral("s-%1").arg(n);
            sale.createdAt = DateTime::local(2025, 9, 5, n % 24);
            fixture.put(QStringLiteral("sales"), sale.id, sale.toMap());
        }
        AppStartup startup(fixture.platform, fixture.options());
        startup.resize(1000, 700);
        startup.show();
        QSignalSpy loaded(&startup.store(), &VeltoStore::businessLoaded);
        std::optional<bool> loadedWhileTyping;
        QTimer::singleShot(0, this, [&] {
            QTest::keyClicks(startup.findChild<QLineEdit*>(QStringLiteral("userName")),
                             QStringLiteral("zoila"));
            QTest::keyClicks(startup.findChild<QLineEdit*>(QStringLiteral("password")),
                             QStringLiteral("2468"));
            loadedWhileTyping = !loaded.isEmpty();
            QTest::mouseClick(startup.findChild<QPushButton*>(QStringLiteral("signIn")), Qt::LeftButton);
        });
        QTRY_VERIFY(loadedWhileTyping.has_value());
        QVERIFY(!*loadedWhileTyping);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(startup.store().state().currentUser->id, QStringLiteral("u-1"));
        QVERIFY(startup.app()->shell().mode() != VeltoShell::Mode::signIn);
        QCOMPARE(startup.store().lists().sales.size(), std::size_t(200));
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
