/*
 * Drives a message bar through its queue, its timing, its place in the window and the routing of
 * messages to it. Tests post on the bar itself or through showMessage, which finds the bar from a
 * widget, and read back the current text, which is empty when nothing shows.
 */
#include "widgets/message_bar.h"

#include <QDialog>
#include <QtTest>

using namespace velto;

class MessageBarTest : public QObject {
    Q_OBJECT

private slots:
    void messagesQueueBehindTheOneShown() {
        QWidget window;
        window.resize(800, 600);
        MessageBar bar(window);
        window.show();
        bar.post(QStringLiteral("Primero"));
        bar.post(QStringLiteral("Segundo"));
        QCOMPARE(bar.currentText(), QStringLiteral("Primero"));
        QCOMPARE(bar.queuedCount(), 1);
        bar.hideCurrent();
        QCOMPARE(bar.currentText(), QStringLiteral("Segundo"));
        QCOMPARE(bar.queuedCount(), 0);
        bar.hideCurrent();
        QCOMPARE(bar.currentText(), QString());
    }

    void aMessageGoesWhenItsTimeIsUp() {
        QWidget window;
        window.resize(800, 600);
        MessageBar bar(window);
        window.show();
        // The short time makes the first message leave by itself; the second, posted with the
        // default time, waits and then takes its place.
        bar.post(QStringLiteral("Breve"), std::chrono::milliseconds(30));
        bar.post(QStringLiteral("Después"));
        QTRY_COMPARE(bar.currentText(), QStringLiteral("Después"));
        bar.hideCurrent();
        bar.post(QStringLiteral("Otra"), std::chrono::milliseconds(30));
        // hideCurrent() left the bar empty, so this message shows at once and nothing follows it.
        QCOMPARE(bar.currentText(), QStringLiteral("Otra"));
        QTRY_COMPARE(bar.currentText(), QString());
    }

    void staysAtTheBottomOfItsWindow() {
        QWidget window;
        window.resize(800, 600);
        MessageBar bar(window);
        window.show();
        bar.post(QStringLiteral("Guardado"));
        window.resize(500, 400);
        QCoreApplication::processEvents();
        // The bar must have followed the resize: inside the new 500 x 400 window and within its
        // lowest 50 px.
        QVERIFY(bar.geometry().bottom() < 400);
        QVERIFY(bar.geometry().bottom() > 350);
        QVERIFY(bar.geometry().right() < 500);
    }

    void aScreenNoLongerShownPostsNothing() {
        QWidget window;
        window.resize(800, 600);
        MessageBar bar(window);
        auto* screen = new QWidget(&window);
        window.show();
        screen->hide();
        // A message from a hidden sender is discarded, not queued: showing the screen again does
        // not bring it back.
        showMessage(screen, QStringLiteral("Tarde"));
        QCOMPARE(bar.currentText(), QString());
        screen->show();
        showMessage(screen, QStringLiteral("A tiempo"));
        QCOMPARE(bar.currentText(), QStringLiteral("A tiempo"));
    }

    void aDialogPostsInTheBarOfItsWindow() {
        QWidget window;
        window.resize(800, 600);
        MessageBar bar(window);
        window.show();
        QDialog dialog(&window);
        auto* field = new QWidget(&dialog);
        dialog.show();
        // The dialog is a window of its own, so the search for a bar has to go on to the window
        // the dialog belongs to.
        QCOMPARE(MessageBar::of(field), &bar);
        showMessage(field, QStringLiteral("Desde el diálogo"));
        QCOMPARE(bar.currentText(), QStringLiteral("Desde el diálogo"));
    }
};

VELTO_TEST(MessageBarTest)
#include "tst_message_bar.moc"
