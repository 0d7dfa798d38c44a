/*
 * Checks that the application library loads and fills a window, and that the velto program starts,
 * runs and ends as it should. Some tests load the library in-process with AppLoader and hand its
 * entry point a QMainWindow and a RecordingPlatform; others run the built program as a child,
 * offscreen or on an Xvfb server, and judge it by its output and exit status. HOME decides where
 * the database goes, so initTestCase() points it at a temporary folder before the tests, and one
 * test swaps it for a while. The starting frame and the openable links are checked from tables,
 * without loading anything.
 */
#include "app_loader.h"
#include "qt_platform.h"
#include "support/recording_platform.h"
#include "support/temp_dir.h"
#include "window_geometry.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using velto::AppLoader;

class HostTest : public QObject {
    Q_OBJECT

private:
    static QString binary(const QString& name) { return QStringLiteral(VELTO_BIN_DIR "/") + name; }

    // Copies this process's environment as it is at the call, so a child also gets the HOME set in
    // initTestCase(). The offscreen plugin lets the program run without a display.
    static QProcessEnvironment offscreen() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // The application started in-process opens its database in the user's documents: a home of the test's
    // own.
    velto::test::TempDir home;

private slots:
    void initTestCase() {
        qputenv("HOME", home.path().toUtf8());
        // Qt looks up the user's folders through XDG_CONFIG_HOME when it is set, which could lead
        // back to the real documents; without it the lookup starts from HOME.
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DOCUMENTS_DIR");
    }

    void loadsTheLibraryAndBuildsTheRootView() {
        // The loader is declared before the window and so outlives it, and with it the widgets
        // whose code comes from the library.
        AppLoader loader(QStringLiteral(VELTO_BIN_DIR));
        const AppLoader::Result loaded = loader.load();
        QVERIFY2(loaded.entry != nullptr, qPrintable(loaded.error));

        QMainWindow window;
        velto::test::RecordingPlatform platform;
        QVERIFY(loaded.entry(&window, &platform));
        QVERIFY(window.centralWidget() != nullptr);
        // The entry returns with only the startup view in place. The root view comes later, from
        // the event loop, so it has to be waited for.
        QCOMPARE(window.centralWidget()->objectName(), QStringLiteral("veltoStartup"));
        QTRY_VERIFY(window.findChild<QWidget*>(QStringLiteral("veltoRoot")) != nullptr);
    }

    // The window is given its starting frame before the root view is built, and keeps it: the view's own
    // sizes do not resize it.
    void theWindowKeepsItsFrameUnderTheRootView() {
        AppLoader loader(QStringLiteral(VELTO_BIN_DIR));
        const AppLoader::Result loaded = loader.load();
        QVERIFY2(loaded.entry != nullptr, qPrintable(loaded.error));
        QMainWindow window;
        // The frame is 1200 x 800 centred in the area: x = (1920 - 1200) / 2 = 360 and y = (1050 -
        // 800) / 2 = 125.
        const QRect frame = velto::startingGeometry(QRect(0, 0, 1920, 1050));
        window.setGeometry(frame);
        velto::test::RecordingPlatform platform;
        QVERIFY(loaded.entry(&window, &platform));
        window.show();
        QTRY_VERIFY(window.findChild<QWidget*>(QStringLiteral("veltoRoot")) != nullptr);
        // Gives late layout work time to resize the window, so that the checks below see its
        // lasting size.
        QTest::qWait(100);
        QCOMPARE(window.size(), QSize(1200, 800));
        QCOMPARE(window.geometry(), frame);
        QCOMPARE(window.centralWidget()->size(), QSize(1200, 800));
    }

    // Closed as a window manager closes a window, on an X server of the test's own.
    void closingTheWindowEndsTheProgramWithStatusZero() {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            QSKIP("No X server to show the window on");
        QProcess xvfb;
        // With -displayfd 1 the server picks a free display number itself and writes it to its
        // standard output once it is ready. The line read below is therefore both the signal to go
        // on and the number: 99 becomes ":99".
        xvfb.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
        QVERIFY(xvfb.waitForStarted());
        QTRY_VERIFY(xvfb.canReadLine());
        const QString display = QStringLiteral(":") + QString::fromLatin1(xvfb.readLine()).trimmed();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("HOME"), home.path());
        // A sanitizer build checks the program's leaks at exit, but not the system libraries'.
        env.insert(QStringLiteral("LSAN_OPTIONS"),
                   QStringLiteral("suppressions=" QT_TESTCASE_SOURCEDIR "/support/system_leaks.supp"));
        // Should a check below return early, the QProcess destructors kill what still runs, the
        // program before the X server because it is declared later.
        QProcess host;
        host.setProcessEnvironment(env);
        host.start(binary(QStringLiteral("velto")), {});
        QVERIFY(host.waitForStarted());

        QProcess closer;
        closer.start(QStringLiteral("python3"),
                     {QStringLiteral(QT_TESTCASE_SOURCEDIR "/support/close_x_window.py"), display,
                      QStringLiteral("VELTO"), QStringLiteral("60")});
        QVERIFY(closer.waitForFinished(90000));
        QVERIFY2(closer.exitCode() == 0, closer.readAllStandardError().constData());
        // The window showed with its starting frame on this screen.
        QCOMPARE(QString::fromLatin1(closer.readAllStandardOutput()).trimmed(), QStringLiteral("1200x800"));

        // The outcome is kept rather than checked at once: a failing check would return before the
        // program is killed, the server stopped and the error output collected for the messages.
        const bool ended = host.waitForFinished(60000);
        if (!ended)
            host.kill();
        xvfb.terminate();
        xvfb.waitForFinished();
        const QByteArray said = host.readAllStandardError();
        QVERIFY2(ended, said.constData());
        // Checked before the exit code, which means something only after a normal exit.
        QVERIFY2(host.exitStatus() == QProcess::NormalExit, said.constData());
        QVERIFY2(host.exitCode() == 0, said.constData());
    }

    // A second start on the business that a running Velto holds says so in Spanish, and closes.
    void aSecondStartOnTheSameBusinessSaysItIsOpenAlready() {
        const velto::test::TempDir business;
        QProcessEnvironment env = offscreen();
        env.insert(QStringLiteral("HOME"), business.path());
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(binary(QStringLiteral("velto")), {});
        QVERIFY(first.waitForStarted());
        // The file has lines once its first open holds it, and it holds it while it runs.
        const QFileInfo file(business.filePath(QStringLiteral("Documents/velto.db")));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file.filePath()).size() > 0, 60000);

        // This process plays the second start, so its own HOME must name the same business while
        // the library opens the database. The old value is put back as soon as the error shows,
        // because later tests and the children they start use it.
        const QByteArray ownHome = qgetenv("HOME");
        qputenv("HOME", business.path().toUtf8());
        AppLoader loader(QStringLiteral(VELTO_BIN_DIR));
        const AppLoader::Result loaded = loader.load();
        QVERIFY2(loaded.entry != nullptr, qPrintable(loaded.error));
        QMainWindow window;
        velto::test::RecordingPlatform platform;
        QVERIFY(loaded.entry(&window, &platform));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.findChild<QLabel*>(QStringLiteral("veltoStartError")) != nullptr,
                                 30000);
        qputenv("HOME", ownHome);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("veltoStartError"))->text(),
                 QStringLiteral("Velto ya está abierto en este negocio"));
        const QString advice = window.findChild<QLabel*>(QStringLiteral("veltoStartAdvice"))->text();
        QVERIFY2(advice.contains(QStringLiteral("Vuelve a esa ventana")), qPrintable(advice));
        // The error stands in place of the root view, so nothing of the business can be worked on
        // from this window.
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("veltoRoot")) == nullptr);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("veltoStartClose")), Qt::LeftButton);
        QVERIFY(!window.isVisible());

        // The first one kept its business and runs on.
        QCOMPARE(first.state(), QProcess::Running);
        // Only that it ends is checked, not its exit status, since terminate() sends SIGTERM on
        // Unix.
        first.terminate();
        QVERIFY(first.waitForFinished(30000));
    }

    void entryRefusesMissingWindowOrPlatform() {
        AppLoader loader(QStringLiteral(VELTO_BIN_DIR));
        const AppLoader::Result loaded = loader.load();
        QVERIFY(loaded.entry != nullptr);
        velto::test::RecordingPlatform platform;
        QMainWindow window;
        // The other argument is valid in each call, so the refusal can only come from the null
        // one.
        QVERIFY(!loaded.entry(nullptr, &platform));
        QVERIFY(!loaded.entry(&window, nullptr));
    }

    void missingLibraryIsAnErrorNotACrash() {
        velto::test::TempDir empty;
        AppLoader loader(empty.path());
        const AppLoader::Result loaded = loader.load();
        QVERIFY(loaded.entry == nullptr);
        QVERIFY(loaded.error.contains(QStringLiteral("velto_app")));
    }

    void hostWithoutLibraryExitsWithStatusOne() {
        velto::test::TempDir folder;
        const QString host = folder.filePath(QStringLiteral("velto"));
        // Only the executable is copied, so no library lies beside it. QFile::copy() keeps the
        // permissions, which lets the copy be run.
        QVERIFY(QFile::copy(binary(QStringLiteral("velto")), host));

        QProcess process;
        process.setProcessEnvironment(offscreen());
        process.start(host, {});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QString::fromUtf8(process.readAllStandardError())
                    .contains(QStringLiteral("no se pudo cargar la biblioteca velto_app")));
    }

    void hostWithLibraryKeepsRunningUntilClosed() {
        QProcess process;
        process.setProcessEnvironment(offscreen());
        process.start(binary(QStringLiteral("velto")), {});
        QVERIFY(process.waitForStarted());
        // waitForFinished() returns false on a timeout, so false here means that the program was
        // still running after three seconds. If it ended sooner, its error output becomes the
        // message.
        QVERIFY2(!process.waitForFinished(3000), process.readAllStandardError().constData());
        process.terminate();
        QVERIFY(process.waitForFinished(30000));
    }

    void theWindowOpensWithinTheScreen_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("opened");
        QTest::newRow("a large screen") << QRect(0, 0, 1920, 1050) << QRect(360, 125, 1200, 800);
        // Width and height are limited separately: 1200 fits in 1366, leaving x = (1366 - 1200) /
        // 2 = 83, while 800 is cut to the 741 available, so y stays at the area's top, 27.
        QTest::newRow("768 px high, a panel at the top")
            << QRect(0, 27, 1366, 741) << QRect(83, 27, 1200, 741);
        QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
    }
    void theWindowOpensWithinTheScreen() {
        QFETCH(QRect, available);
        const QRect opened = velto::startingGeometry(available);
        QTEST(opened, "opened");
        QVERIFY(available.contains(opened));
    }

    void onlyWebMailAndPhoneLinksOpen_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("openable");
        QTest::newRow("whatsapp") << "https://wa.me/5215512345678?text=Hola" << true;
        QTest::newRow("mail") << "mailto:ana@example.com?subject=Cotizaci%C3%B3n" << true;
        QTest::newRow("phone") << "tel:+525512345678" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyWebMailAndPhoneLinksOpen() {
        QFETCH(QString, url);
        QFETCH(bool, openable);
        // Asked of the class, without a platform object: the test covers the decision alone and
        // opens no link.
        QCOMPARE(velto::QtPlatform::isOpenableUrl(QUrl(url)), openable);
    }
};

VELTO_TEST(HostTest)
#include "tst_host.moc"
