/*
 * Runs the application's start window against a fixture store and checks what it shows on the way
 * to the sign-in, and what it shows when the start stalls or fails. Every test builds a
 * StoreFixture, passes its options, changed where needed, to an AppStartup, and then finds widgets
 * by object name. Much depends on the event loop: the QTRY macros turn it until a condition holds,
 * while plain QVERIFY and QCOMPARE check the state as it is, so swapping one for the other changes
 * what a test proves.
 */
#include "app/app_startup.h"
#include "app/velto_app.h"
#include "app/velto_shell.h"
#include "core/errors.h"
#include "quarnel/api/database_factory.h"
#include "support/cloud_stand_in.h"
#include "support/screen_shots.h"
#include "support/store_fixtures.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>
#include <future>
#include <optional>

using namespace velto;

namespace {

// Holds the database's open on its thread until released, as a large file would.
class HeldOpen {
public:
    // The gate is opened before the wait, since an open still blocked on it in the pool would keep
    // waitForDone from ever returning.
    ~HeldOpen() {
        release();
        QThreadPool::globalInstance()->waitForDone();
    }

    // It works once per object, because a promise hands out its future a single time and throws on
    // a second request.
    StoreOptions around(StoreOptions options) {
        options.openInBackground = true;
        // The future is shared because std::function needs a callable that can be copied. The
        // original open is moved into the lambda before the lambda is assigned over it, so the
        // wrapper calls the fixture's open and not itself.
        options.openDatabase = [released = std::shared_future<void>(gate.get_future()),
                                open = std::move(options.openDatabase)] {
            released.wait();
            return open();
        };
        return options;
    }

    void release() {
        // Both the test and the destructor call this, and a second set_value on the promise would
        // throw.
        if (!std::exchange(released, true))
            gate.set_value();
    }

private:
    std::promise<void> gate;
    bool released = false;
};

// Stores a cashier who signs in as "zoila" with the PIN 2468, the values the sign-in tests type.
// It must run before AppStartup is built, so that the user is in the store when it is read.
void putCashier(test::StoreFixture& fixture) {
    fixture.put(QStringLiteral("users"), QStringLiteral("u-1"),
                test::withPin(AppUser("u-1", "Zoila", "zoila", UserRole::cashier, false), "2468").toMap());
}

} // namespace

class AppStartupTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheShellOnceTheStoreIsReady() {
        test::StoreFixture fixture;
        AppStartup startup(fixture.platform, fixture.options());
        startup.resize(1000, 700);
        startup.show();
        QTRY_VERIFY(startup.app() != nullptr);
        // The placeholder shown during the start must be gone once the shell is there, not merely
        // hidden.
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
        // The loop has not been turned yet, so the shell must exist as soon as the constructor
        // returns. The checks down to the users' list rest on the same moment; a QTRY here could
        // let the sales load and break the next ones.
        QVERIFY(startup.app() != nullptr);
        QCOMPARE(startup.app()->shell().mode(), VeltoShell::Mode::signIn);
        QVERIFY(startup.store().lists().sales.empty());
        QVERIFY(!startup.store().lists().users.empty());
        // This is the first wait of the test: turning the loop lets the history arrive, and the
        // sign-in must still be showing afterwards.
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
        // The spy is connected before the loop first turns in this test, so it cannot miss the
        // signal counted below.
        QSignalSpy loaded(&startup.store(), &VeltoStore::businessLoaded);
        startup.resize(1000, 700);
        startup.show();
        // The answer carries the rate as text, so this also checks that it is turned into a number
        // on its way into the state.
        QTRY_COMPARE(startup.store().state().rates.dofRate, 17.4567);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(cloud.receivedOn(u"/v1/fx/dof").size(), std::size_t(1));
    }

    // A locked keyring holds the first request; the notice comes once the patience is over.
    void aKeychainThatDoesNotAnswerIsToldWithRetryAndQuit_data() {
        QTest::addColumn<QString>("choice");
        // `started` is what the click on the chosen button should lead to: it stands both for the
        // window staying visible and for the application existing.
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("inBackground");
        QTest::newRow("retry") << QStringLiteral("keychainWaitRetry") << true << false;
        QTest::newRow("quit") << QStringLiteral("keychainWaitQuit") << false << false;
        QTest::newRow("retry, the file opened behind the sign-in")
            << QStringLiteral("keychainWaitRetry") << true << true;
    }
    void aKeychainThatDoesNotAnswerIsToldWithRetryAndQuit() {
        QFETCH(QString, choice);
        QFETCH(bool, started);
        QFETCH(bool, inBackground);
        test::StoreFixture fixture;
        // Only the first request is held. A retry's new request is answered, which is what lets
        // the two retry rows go on.
        fixture.platform.keychainRequestsToHold = 1;
        StoreOptions options = fixture.options();
        // The short patience lets the notice appear within the wait below.
        options.keychainPatience = std::chrono::milliseconds(50);
        options.openInBackground = inBackground;
        AppStartup startup(fixture.platform, options);
        startup.resize(1000, 700);
        startup.show();
        auto* notice = startup.findChild<QWidget*>(QStringLiteral("keychainWaitNotice"));
        QVERIFY(notice != nullptr);
        // The notice is built with the window but hidden; it may appear only after the patience
        // has run out.
        QVERIFY(!notice->isVisible());
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(startup.findChild<QLabel*>(QStringLiteral("keychainWaitTitle"))->text(),
                 QStringLiteral("Esperando al llavero del sistema"));
        // The pictures are taken in one row only, as the notice looks the same in the others and
        // they would write the same names again.
        if (started && !inBackground) {
            test::saveShots(startup, QStringLiteral("keychain-wait-wide"));
            startup.resize(800, 600);
            test::saveShots(startup, QStringLiteral("keychain-wait-narrow"));
        }
        QVERIFY(startup.app() == nullptr);
        // Counts the reads of secrets the platform has recorded so far. It looks at the fixture
        // afresh at each call, so it can be compared before and after the click.
        const auto keychainRequests = [&fixture] {
            return int(std::ranges::count_if(fixture.platform.requests, [](const auto& request) {
                return request.kind == QStringLiteral("readSecret");
            }));
        };
        QCOMPARE(keychainRequests(), 1);

        QTest::mouseClick(startup.findChild<QPushButton*>(choice), Qt::LeftButton);
        // A single pass over the pending events must be enough for the choice to take effect;
        // there is no longer wait before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(startup.isVisible(), started);
        QCOMPARE(startup.app() != nullptr, started);
        // Asked again, the keychain answered at once: the start went on past it.
        QCOMPARE(keychainRequests() > 1, started);
        // The first request's late answer changes nothing.
        fixture.platform.answerHeldKeychainRequests();
        // This also runs in the quit row, where app() was still null after the click: the test
        // expects the start to finish there too once the held answer arrives.
        QTRY_VERIFY(startup.app() != nullptr);
        QTRY_VERIFY(startup.store().readyForSignIn());
        QCOMPARE(startup.store().settings().deviceId.isEmpty(), false);
    }

    // The business loads a share a turn after the sign-in shows: a PIN typed on the next turn reaches
    // the sign-in before it ends, and signing in lands on whole lists.
    void theSignInTakesAPinWhileTheBusinessLoads() {
        test::StoreFixture fixture;
        putCashier(fixture);
        for (int n = 0; n < 200; ++n) {
            Sale sale;
            sale.id = QStringLiteral("s-%1").arg(n);
            // The remainder keeps the hour between 0 and 23: sale 25 falls at 1 o'clock of the
            // same day.
            sale.createdAt = DateTime::local(2025, 9, 5, n % 24);
            fixture.put(QStringLiteral("sales"), sale.id, sale.toMap());
        }
        AppStartup startup(fixture.platform, fixture.options());
        startup.resize(1000, 700);
        startup.show();
        QSignalSpy loaded(&startup.store(), &VeltoStore::businessLoaded);
        // Empty means that the typing has not run yet, which the wait below must be able to tell
        // from a recorded false.
        std::optional<bool> loadedWhileTyping;
        // A timer of 0 fires when the loop next turns, so the typing takes its place among the
        // steps of the load instead of running before the loop starts.
        QTimer::singleShot(0, this, [&] {
            QTest::keyClicks(startup.findChild<QLineEdit*>(QStringLiteral("userName")),
                             QStringLiteral("zoila"));
            QTest::keyClicks(startup.findChild<QLineEdit*>(QStringLiteral("password")),
                             QStringLiteral("2468"));
            // This is recorded before the click because signing in may itself bring the load to
            // its end; taken later, it would no longer tell whether the typing came first.
            loadedWhileTyping = !loaded.isEmpty();
            QTest::mouseClick(startup.findChild<QPushButton*>(QStringLiteral("signIn")), Qt::LeftButton);
        });
        QTRY_VERIFY(loadedWhileTyping.has_value());
        QVERIFY(!*loadedWhileTyping);
        // No further wait is given: by the time the typing and the click are over, the business
        // must have been loaded, and exactly once.
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(startup.store().state().currentUser->id, QStringLiteral("u-1"));
        QVERIFY(startup.app()->shell().mode() != VeltoShell::Mode::signIn);
        // All 200 sales must be there although the user signed in during the load.
        QCOMPARE(startup.store().lists().sales.size(), std::size_t(200));
    }

    // The application's file opens on a thread of its own once the sign-in is painted: the sign-in shows
    // and takes the user while the open is held, and signs them in once the users are read.
    void theSignInPaintsAndTakesAUserWhileTheDatabaseOpens() {
        test::StoreFixture fixture;
        putCashier(fixture);
        // It is declared before the startup and so destroyed after it, and its destructor frees
        // the open if a check fails before release() is reached.
        HeldOpen held;
        AppStartup startup(fixture.platform, held.around(fixture.options()));
        QSignalSpy painted(&startup, &AppStartup::firstPainted);
        QSignalSpy loaded(&startup.store(), &VeltoStore::businessLoaded);
        startup.resize(1000, 700);
        startup.show();
        // The window has to be painted while the gate is still closed, which shows that the
        // blocked open does not hold up the interface.
        QTRY_COMPARE(painted.count(), 1);
        QVERIFY(startup.app() != nullptr);
        QCOMPARE(startup.app()->shell().mode(), VeltoShell::Mode::signIn);
        QVERIFY(!startup.store().readyForSignIn());

        QTest::keyClicks(startup.findChild<QLineEdit*>(QStringLiteral("userName")), QStringLiteral("zoila"));
        QTest::keyClicks(startup.findChild<QLineEdit*>(QStringLiteral("password")), QStringLiteral("2468"));
        auto* signIn = startup.findChild<QPushButton*>(QStringLiteral("signIn"));
        QTest::mouseClick(signIn, Qt::LeftButton);
        // With the users not yet read the click can neither succeed nor fail. No user and no
        // error, with both buttons disabled, is how a sign-in that is still waiting looks.
        QVERIFY(!startup.store().state().currentUser.has_value());
        QVERIFY(!startup.findChild<QLabel*>(QStringLiteral("loginError"))->isVisible());
        QVERIFY(!signIn->isEnabled());
        QVERIFY(!startup.findChild<QPushButton*>(QStringLiteral("recoveryLink"))->isEnabled());

        held.release();
        // Nothing is clicked again: the name and PIN given earlier must be used once the users can
        // be read.
        QTRY_VERIFY(startup.store().state().currentUser.has_value());
        QCOMPARE(startup.store().state().currentUser->id, QStringLiteral("u-1"));
        QTRY_COMPARE(loaded.count(), 1);
        QVERIFY(startup.app()->shell().mode() != VeltoShell::Mode::signIn);
    }

    void aFailedStartIsShownInTheWindowWithItsMessage_data() {
        QTest::addColumn<bool>("inBackground");
        // The two rows differ in where the open fails: during the start itself, or on another
        // thread, from which the error has to be brought back to the window.
        QTest::newRow("opened at once") << false;
        QTest::newRow("opened behind the sign-in") << true;
    }

    void aFailedStartIsShownInTheWindowWithItsMessage() {
        QFETCH(bool, inBackground);
        test::StoreFixture fixture;
        StoreOptions options = fixture.options();
        options.openInBackground = inBackground;
        options.openDatabase = []() -> std::shared_ptr<quarnel::Database> {
            throw StateError(QStringLiteral("No se pudo abrir la base de datos"));
        };
        AppStartup startup(fixture.platform, options);
        startup.show();
        QTRY_VERIFY(startup.findChild<QLabel*>(QStringLiteral("veltoStartError")) != nullptr);
        const auto* message = startup.findChild<QLabel*>(QStringLiteral("veltoStartError"));
        // The text of a StateError reaches the label unchanged, unlike the database's own errors
        // in the next test, which are replaced.
        QCOMPARE(message->text(), QStringLiteral("No se pudo abrir la base de datos"));
        QVERIFY(message->isVisible());
        QVERIFY(startup.app() == nullptr);
    }

    // The database's refusals are said in the user's words, with what to do and a way to close.
    void aFailedOpenSaysWhatHappenedAndWhatToDo_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("title");
        QTest::newRow("another open holds the file") << "held"
                                                     << "Velto ya está abierto en este negocio";
        QTest::newRow("the folder is a file") << "no folder"
                                              << "No se pudieron abrir los datos de este negocio";
        QTest::newRow("a line that cannot be read") << "unreadable"
                                                    << "No se pudieron leer los datos de este negocio";
    }
    void aFailedOpenSaysWhatHappenedAndWhatToDo() {
        QFETCH(QString, failure);
        QFETCH(QString, title);
        // Declared first, the folder is removed last, after the startup and the holder that may
        // have files open in it are gone.
        const test::TempDir folder;
        QString path = folder.filePath(QStringLiteral("velto.db"));
        std::shared_ptr<quarnel::Database> holder;
        if (failure == QStringLiteral("held")) {
            // The holder lives to the end of the test, so the startup's open of the same path
            // meets a database that is already open.
            holder = quarnel::DatabaseFactory().openDatabase(path);
        } else if (failure == QStringLiteral("no folder")) {
            // A plain file takes the name that the path below uses as a folder, so the database
            // cannot be created inside it.
            QFile file(folder.filePath(QStringLiteral("Documentos")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            path = folder.filePath(QStringLiteral("Documentos/velto.db"));
        }
        test::StoreFixture fixture;
        StoreOptions options = fixture.options();
        options.openDatabase = [path, failure]() -> std::shared_ptr<quarnel::Database> {
            // This row touches no file: the error is thrown as the reading of a damaged line would
            // report it, with the path in its text so that the check below has something to find.
            if (failure == QStringLiteral("unreadable"))
                throw FormatError(QStringLiteral("Invalid UTF-8 in line 3 of '%1'").arg(path));
            return quarnel::DatabaseFactory().openDatabase(path);
        };
        AppStartup startup(fixture.platform, options);
        startup.resize(1000, 700);
        startup.show();
        QTRY_VERIFY(startup.findChild<QLabel*>(QStringLiteral("veltoStartError")) != nullptr);
        QVERIFY(startup.app() == nullptr);
        const QString shown = startup.findChild<QLabel*>(QStringLiteral("veltoStartError"))->text();
        const QString advice = startup.findChild<QLabel*>(QStringLiteral("veltoStartAdvice"))->text();
        QCOMPARE(shown, title);
        QVERIFY(!advice.isEmpty());
        // Neither the title nor the advice may let the internal error through; the word "Database"
        // and the file's path are the signs looked for.
        for (const QString& text : {shown, advice})
            QVERIFY2(!text.contains(QStringLiteral("Database")) && !text.contains(path), qPrintable(text));
        if (failure == QStringLiteral("held")) {
            test::saveShots(startup, QStringLiteral("start-already-open-wide"));
            startup.resize(800, 600);
            test::saveShots(startup, QStringLiteral("start-already-open-narrow"));
        }

        // Enter on the page presses "Cerrar", which closes the window.
        auto* close = startup.findChild<QPushButton*>(QStringLiteral("veltoStartClose"));
        QCOMPARE(close->text(), QStringLiteral("Cerrar"));
        // The button must already have the focus without a click or Tab, so that Enter works as
        // soon as the page shows.
        QCOMPARE(startup.focusWidget(), close);
        QTest::keyClick(close, Qt::Key_Return);
        QVERIFY(!startup.isVisible());
    }
};

VELTO_TEST(AppStartupTest)
#include "tst_app_startup.moc"
