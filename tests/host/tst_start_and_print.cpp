/*
 * Checks how a failed start is shown in the main window, and how a ticket PDF reaches a file or a
 * print program. The start tests hand startShowingErrors a function that throws or succeeds, then
 * look at the widgets it leaves behind. The printing tests go through deliverPdf, or straight to
 * spoolPdf, with small shell commands standing in for a spooler. Processes are started under an
 * owner object, so the tests can find them there and they end with it.
 */
#include "app/start_guard.h"
#include "core/errors.h"
#include "pdf_spooler.h"
#include "print_job.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

using namespace velto;

class TestStartAndPrint : public QObject {
    Q_OBJECT

private slots:
    void startShowsWhatWentWrong_data() {
        // QFETCH finds a column by its name and type, so the names here and in the test below have
        // to change together.
        QTest::addColumn<std::function<void()>>("start");
        QTest::addColumn<QString>("shown");
        QTest::newRow("our error") << std::function<void()>([] {
            throw StateError(QStringLiteral("Sin base"));
        }) << "Sin base";
        // The library's message holds a file path, while the expected title is a plain sentence,
        // so inUse must be recognised and translated, not passed through as StateError's text is.
        QTest::newRow("the database's own error") << std::function<void()>([] {
            throw quarnel::DatabaseException(
                quarnel::DatabaseError::inUse,
                QStringLiteral("Database /x/velto.db is in use by another process"));
        }) << "Velto ya está abierto en este negocio";
        QTest::newRow("standard exception")
            << std::function<void()>([] { throw std::runtime_error("disk full"); })
            << "No se pudo iniciar Velto por un error inesperado.";
        // An int does not derive from std::exception, so this row passes only if values of unknown
        // type are caught too.
        QTest::newRow("anything else")
            << std::function<void()>([] { throw 7; }) << "No se pudo iniciar Velto por un error inesperado.";
    }
    void startShowsWhatWentWrong() {
        QFETCH(std::function<void()>, start);
        QFETCH(QString, shown);
        QMainWindow window;
        QVERIFY(!startShowingErrors(window, start));
        const auto* title = window.centralWidget()->findChild<QLabel*>(QStringLiteral("veltoStartError"));
        QVERIFY(title != nullptr);
        QCOMPARE(title->text(), shown);
        const auto* advice = window.centralWidget()->findChild<QLabel*>(QStringLiteral("veltoStartAdvice"));
        QVERIFY(advice != nullptr && !advice->text().isEmpty());
        QVERIFY(window.centralWidget()->findChild<QPushButton*>(QStringLiteral("veltoStartClose")) !=
                nullptr);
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
        // Declared after the directory, so it is destroyed first: the QProcess below it is killed
        // before the directory goes, and the ten-minute sleep does not outlive the test.
        QObject owner;
        // The stand-in spooler keeps running after it has read everything, as a slow print system would.
        const QStringList arguments{QStringLiteral("-c"), QStringLiteral("cat > \"$0\"; exec sleep 600"),
                                    received};
        // With sh -c, the argument after the script becomes $0, here the path to write. exec puts
        // sleep in the shell's own process, so the QProcess stays Running after cat has seen the
        // end of its input.
        QVERIFY(spoolPdf("%PDF-1.7 ticket", QStringLiteral("sh"), arguments, &owner));
        const auto* spooler = owner.findChild<QProcess*>();
        QVERIFY(spooler != nullptr);
        QCOMPARE(spooler->state(), QProcess::Running);
        // The child writes in its own time, so the size is polled until all 15 bytes of the ticket
        // are there.
        QTRY_COMPARE(QFileInfo(received).size(), qint64(15));
        QFile file(received);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("%PDF-1.7 ticket"));
    }

    void printingToAFileWritesThePdfThere() {
        const test::TempDir dir;
        const QString chosen = dir.filePath(QStringLiteral("ticket-12.pdf"));
        QPrinter printer;
        printer.setOutputFileName(chosen);
        const PrintTarget target = printTargetOf(printer);
        QCOMPARE(target.fileName, chosen);
        QObject owner;
        // No print system at all: the file is written all the same.
        QCOMPARE(deliverPdf("%PDF-1.7 ticket", target, QStringLiteral("Ticket #12"),
                            QStringLiteral("/nonexistent/lp"), &owner),
                 PrintOutcome::printed);
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("%PDF-1.7 ticket"));
        // No child process under the owner: a target with a file name keeps the spooler out of it.
        QVERIFY(owner.findChild<QProcess*>() == nullptr);
    }

    void aPrintJobFailsWhereItCannotGo_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("printerName");
        QTest::newRow("a file in a missing folder") << "/nonexistent/folder/ticket.pdf"
                                                    << "";
        QTest::newRow("a printer without a print system") << ""
                                                          << "Caja1";
        QTest::newRow("neither") << ""
                                 << "";
    }
    void aPrintJobFailsWhereItCannotGo() {
        QFETCH(QString, fileName);
        QFETCH(QString, printerName);
        QObject owner;
        QCOMPARE(deliverPdf("%PDF", {.fileName = fileName, .printerName = printerName}, QStringLiteral("T"),
                            QStringLiteral("/nonexistent/lp"), &owner),
                 PrintOutcome::failed);
    }

    void aPrinterGetsTheJobThroughTheSpooler() {
        const test::TempDir dir;
        const QString received = dir.filePath(QStringLiteral("received.txt"));
        QObject owner;
        // The stand-in spooler writes down its arguments, then what it was given.
        const QString script = QStringLiteral("printf '%s|' \"$@\" > %1; cat >> %1").arg(received);
        const QString spooler = dir.filePath(QStringLiteral("lp"));
        QFile program(spooler);
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write(("#!/bin/sh\n" + script + "\n").toUtf8());
        // Closing flushes the script to the file before it is run; Linux can also refuse to
        // execute a file still open for writing.
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
        QCOMPARE(deliverPdf("%PDF", {.fileName = {}, .printerName = QStringLiteral("Caja1")},
                            QStringLiteral("Ticket #3"), spooler, &owner),
                 PrintOutcome::printed);
        // printf repeats its format for each argument, so the four arguments come out as
        // -d|Caja1|-t|Ticket #3| and cat appends the PDF bytes: 22 + 4 = 26 bytes.
        const QByteArray expected("-d|Caja1|-t|Ticket #3|%PDF");
        QTRY_COMPARE(QFileInfo(received).size(), qint64(expected.size()));
        QFile file(received);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
    }

    // spoolPdf must know whether the program started before it returns, even though it does not
    // wait for it to finish.
    void missingSpoolerIsAFailure() {
        QObject owner;
        QVERIFY(!spoolPdf("%PDF", QStringLiteral("/nonexistent/lp"), {}, &owner));
    }
};

VELTO_TEST(TestStartAndPrint)
#include "tst_start_and_print.moc"
