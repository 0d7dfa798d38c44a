#include "app/start_guard.h"
#include "core/errors.h"
#include "pdf_spooler.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTest>
#include <stdexcept>

using namespace velto;

class TestStartAndPrint : public QObject {
    Q_OBJECT

private slots:
    void startShowsWhatWentWrong_data() {
        QTest::addColumn<std::function<void()>>("start");
        QTest::addColumn<QString>("shown");
        QTest::newRow("our error") << std::function<void()>([] {
            throw StateError(QStringLiteral("Sin base"));
        }) << "Sin base";
        QTest::newRow("standard exception")
            << std::function<void()>([] { throw std::runtime_error("disco lleno"); }) << "disco lleno";
        QTest::newRow("anything else")
            << std::function<void()>([] { throw 7; }) << "No se pudo iniciar Velto por un error inesperado.";
    }
    void startShowsWhatWentWrong() {
        QFETCH(std::function<void()>, start);
        QFETCH(QString, shown);
        QMainWindow window;
        QVERIFY(!startShowingErrors(window, start));
        const auto* page = qobject_cast<QLabel*>(window.centralWidget());
        QVERIFY(page != nullptr);
        QCOMPARE(page->text(), shown);
    }

    void startThatWorksKeepsItsView() {
        QMainWindow window;
        QVERIFY(startShowingErrors(window,
                                   [&window] { window.setCentralWidget(new QLabel(QStringLiteral("ok"))); }));
        QCOMPARE(qobject_cast<QLabel*>(window.centralWidget())->text(), QStringLiteral("ok"));
    }

    void spoolingReturnsWhileTheSpoolerRuns() {
        const test::TempDir dir;
        const QString received = dir.filePath(QStringLiteral("received.pdf"));
        QObject owner;
        // The stand-in spooler keeps running after it has read everything, as a slow print system would.
        const QStringList arguments{QStringLiteral("-c"), QStringLiteral("cat > \"$0\"; exec sleep 600"),
                                    received};
        QVERIFY(spoolPdf("%PDF-1.7 ticket", QStringLiteral("sh"), arguments, &owner));
        const auto* spooler = owner.findChild<QProcess*>();
        QVERIFY(spooler != nullptr);
        QCOMPARE(spooler->state(), QProcess::Running);
        QTRY_COMPARE(QFileInfo(received).size(), qint64(15));
        QFile file(received);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("%PDF-1.7 ticket"));
    }

    void missingSpoolerIsAFailure() {
        QObject owner;
        QVERIFY(!spoolPdf("%PDF", QStringLiteral("/nonexistent/lp"), {}, &owner));
    }
};

VELTO_TEST(TestStartAndPrint)
#include "tst_start_and_print.moc"
