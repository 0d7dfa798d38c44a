/*
 * Exercises a dialog that shows as a centred card over a wide window and as a full page over one
 * narrower than 700 px. The shared scene owns the window and builds a dialog over it; a test adds
 * actions, opens the dialog directly or through answerAfter(), and reads its geometry, its answer
 * or the dim laid over the window. A pressed action gives its number as the answer, while closing,
 * Escape, a press outside and deletion give none. Many effects come through the event loop, so
 * their checks are retried.
 */
#include "support/dialog_refusal.h"
#include "support/screen_shots.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using velto::ResponsiveDialog;

namespace {

// The two ways to wait for an answer: exec() blocks in an event loop of its own, while ask()
// returns a coroutine task that ends with the answer.
enum class Form { exec, ask };

// A window of the given size with a dialog over it whose body is one text field.
struct DialogScene {
    explicit DialogScene(int windowWidth, int windowHeight = 600) {
        window.resize(windowWidth, windowHeight);
        window.show();
        // Made without a parent; the dialog takes it in as its body.
        field = new QLineEdit;
        field->setObjectName(QStringLiteral("dialogField"));
        dialog = new ResponsiveDialog(&window, QStringLiteral("Editar producto"), field,
                                      QStringLiteral("inventory_2"));
    }

    // Opens the dialog in the given form, runs `step` once it is shown, and returns its answer.
    std::optional<int> answerAfter(Form form, const std::function<void()>& step) {
        if (form == Form::exec) {
            // Queued before exec(), which does not return until the dialog closes. The step then
            // runs inside exec()'s own event loop, when the dialog is already shown, and has to
            // close it.
            QTimer::singleShot(0, dialog, step);
            dialog->exec();
            return dialog->answer();
        }
        // The outer optional says whether the task has ended, the inner one whether it ended with
        // an answer. A plain optional could not tell a dialog closed without an answer from one
        // still open.
        std::optional<std::optional<int>> answered;
        QCoro::Task<std::optional<int>> asking = dialog->ask();
        const QCoro::Task<> noted =
            asking.then([&answered](std::optional<int> answer) { answered = answer; });
        // The values -1 and -2 are failure marks: the dialog did not show, or it did not answer in
        // time. No test gives an action those numbers, so either one fails the caller's
        // comparison.
        if (!QTest::qWaitFor([this] { return dialog->isVisible(); }))
            return -1;
        step();
        if (!QTest::qWaitFor([&answered] { return answered.has_value(); }))
            return -2;
        return *answered;
    }

    // The window's dim while a dialog shows over it.
    QWidget* backdrop() const {
        // Looked up anew on each call and null while no dim exists, so a test that follows one
        // particular dim keeps its own QPointer.
        return window.findChild<QWidget*>(QStringLiteral("responsiveDialogBackdrop"));
    }

    QWidget window;
    QLineEdit* field;
    ResponsiveDialog* dialog;
};

} // namespace

Q_DECLARE_METATYPE(Form)

class TestResponsiveDialog : public QObject {
    Q_OBJECT

private slots:
    // The threshold is tested from both sides: 700 px still gives a centred dialog, 699 px gives a
    // page.
    void formFollowsWindowWidth_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("page");
        QTest::newRow("wide window") << 1280 << false;
        QTest::newRow("exactly 700 px") << 700 << false;
        QTest::newRow("699 px") << 699 << true;
        QTest::newRow("phone width") << 390 << true;
    }

    void formFollowsWindowWidth() {
        QFETCH(int, windowWidth);
        QFETCH(bool, page);
        DialogScene scene(windowWidth);
        scene.dialog->addAction(QStringLiteral("Cancelar"), 0);
        scene.dialog->addAction(QStringLiteral("Guardar"), 1, true);
        scene.dialog->open();
        QTRY_VERIFY(scene.dialog->isVisible());

        QCOMPARE(scene.dialog->isPage(), page);
        const QRect window = scene.window.geometry();
        const QRect shown = scene.dialog->geometry();
        if (page) {
            // A page covers its window exactly, in position as well as size.
            QCOMPARE(shown, window);
        } else {
            QVERIFY(shown.width() < window.width());
            // The horizontal and vertical offsets together may come to one pixel, since
            // whole-pixel centres round when the sizes differ by an odd number.
            QVERIFY((shown.center() - window.center()).manhattanLength() <= 1);
        }
        QVERIFY(scene.dialog->isAncestorOf(scene.field));
        QVERIFY(scene.field->isVisible());
        // The close button exists on a page alone; the centred form must not even hold a hidden
        // one.
        QCOMPARE(scene.dialog->findChild<QToolButton*>(QStringLiteral("responsiveDialogClose")) != nullptr,
                 page);
        // Pictures are saved just for the two widths at the threshold, one for each form.
        if (windowWidth == 700 || windowWidth == 699)
            velto::test::saveShots(*scene.dialog, page ? QStringLiteral("responsive_dialog_page")
                                                       : QStringLiteral("responsive_dialog_centred"));
    }

    void aCentredDialogIsWideEnoughForItsTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("rate") << QStringLiteral("Tipo de cambio interno");
        QTest::newRow("purge") << QStringLiteral("Depurar ventas y caja");
    }
    void aCentredDialogIsWideEnoughForItsTitle() {
        QFETCH(QString, title);
        QWidget window;
        window.resize(1280, 720);
        window.show();
        // The body is an empty widget that asks for no width, so the title has to widen the dialog
        // itself.
        auto* dialog = new ResponsiveDialog(&window, title, new QWidget);
        dialog->open();
        QTRY_VERIFY(dialog->isVisible());
        const auto* heading = dialog->findChild<QLabel*>(QStringLiteral("responsiveDialogTitle"));
        QVERIFY(heading->width() >= heading->fontMetrics().horizontalAdvance(title));
        // A height below two line spacings means that the title was not wrapped, which would also
        // have made it fit the width.
        QVERIFY(heading->height() < 2 * heading->fontMetrics().lineSpacing());
        delete dialog;
    }

    void theWindowIsDimmedWhileTheDialogShows_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("centred") << 1280;
        QTest::newRow("page") << 390;
    }
    void theWindowIsDimmedWhileTheDialogShows() {
        QFETCH(int, windowWidth);
        DialogScene scene(windowWidth);
        scene.dialog->open();
        QTRY_VERIFY(scene.dialog->isVisible());
        QVERIFY(scene.backdrop() != nullptr);
        QVERIFY(scene.backdrop()->isVisible());
        // The window grows by 40 px, which keeps both rows in their form: 1280 becomes 1320, still
        // centred, and 390 becomes 430, still a page. The dim has to follow.
        scene.window.resize(windowWidth + 40, 640);
        QTRY_COMPARE(scene.backdrop()->geometry(), scene.window.rect());
        // Only the rounded card is drawn; a page fills the window.
        const QRegion mask = scene.dialog->mask();
        // An empty mask means that none is set, so a page is drawn in full. The centred form has
        // one that leaves out its corner but not its middle.
        QCOMPARE(mask.isEmpty(), scene.dialog->isPage());
        if (!scene.dialog->isPage()) {
            QVERIFY(!mask.contains(QPoint(0, 0)));
            QVERIFY(mask.contains(scene.dialog->rect().center()));
        }
        scene.dialog->reject();
        // The dim may outlast the dialog for a moment, so its removal is waited for.
        QTRY_VERIFY(scene.backdrop() == nullptr);
    }

    // A tap outside the dialog, on the dimmed window, cancels it; what lies under the dim takes nothing.
    void aPressOutsideCancelsAndReachesNothingUnderTheDim() {
        DialogScene scene(1280);
        // This button lies where the press will land, in the window's top-left part and clear of
        // the centred dialog.
        auto* under = new QPushButton(QStringLiteral("Depurar"), &scene.window);
        under->setGeometry(20, 20, 200, 40);
        under->show();
        QSignalSpy pressedUnder(under, &QPushButton::clicked);
        scene.dialog->addAction(QStringLiteral("Guardar"), velto::dialogConfirmed, true);

        const std::optional<int> answer = scene.answerAfter(Form::ask, [&] {
            // Sent to the native window and not to the button, so that Qt itself chooses the
            // widget under that point, as for a real press. The button's centre is (119, 39).
            QTest::mouseClick(scene.window.windowHandle(), Qt::LeftButton, {}, under->geometry().center());
        });

        // No answer is expected, which also rules out the failure marks of answerAfter().
        QCOMPARE(answer, std::optional<int>());
        QVERIFY(!scene.dialog->isVisible());
        QCOMPARE(pressedUnder.count(), 0);
    }

    // Keys typed while the window under the dialog still has the focus reach nothing there: not a
    // button's Enter, not a field, not a shortcut. The dialog takes the focus back.
    void aKeyMeantForTheWindowUnderTheDialogReachesNothing() {
        DialogScene scene(1280);
        auto* print = new QPushButton(QStringLiteral("Imprimir"), &scene.window);
        auto* search = new QLineEdit(&scene.window);
        print->setGeometry(20, 20, 200, 40);
        search->setGeometry(20, 80, 200, 40);
        print->show();
        search->show();
        QSignalSpy printed(print, &QPushButton::clicked);
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F2), &scene.window);
        QSignalSpy shortcutFired(shortcut, &QShortcut::activated);
        scene.dialog->open();
        QTRY_VERIFY(scene.dialog->isVisible());

        // Gives the focus to the window below on purpose. The keys are then sent straight to its
        // widgets, so it is not a lack of focus that stops them.
        print->setFocus();
        QTest::keyClick(print, Qt::Key_Return);
        QTest::keyClick(print, Qt::Key_Space);
        QTest::keyClicks(search, QStringLiteral("500"));
        QTest::keyClick(search, Qt::Key_F2);

        QCOMPARE(printed.count(), 0);
        QVERIFY(search->text().isEmpty());
        QCOMPARE(shortcutFired.count(), 0);
        QVERIFY(scene.dialog->isVisible());
        // The block must spare the dialog: its own field still takes keys.
        QTest::keyClicks(scene.field, QStringLiteral("500"));
        QCOMPARE(scene.field->text(), QStringLiteral("500"));
        scene.dialog->reject();
        // Once the dialog is closed the same field accepts typing again. The text is "7" alone, so
        // the earlier keys were dropped and not held back for later.
        QTest::keyClicks(search, QStringLiteral("7"));
        QCOMPARE(search->text(), QStringLiteral("7"));
    }

    void aPressOutsideLeavesADialogThatAskedAnotherQuestion() {
        DialogScene scene(1280);
        scene.dialog->open();
        QTRY_VERIFY(scene.dialog->isVisible());
        // The second dialog is opened over the first, not over the window, so the press below
        // falls outside both.
        auto* asked = new ResponsiveDialog(scene.dialog, QStringLiteral("Confirmar"), new QLabel("¿Seguro?"));
        asked->open();
        QTRY_VERIFY(asked->isVisible());

        QTest::mouseClick(scene.window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));

        // Neither may close: the first dialog is waiting for the second, and a press on the dimmed
        // window must not cancel the question on top either.
        QVERIFY(scene.dialog->isVisible());
        QVERIFY(asked->isVisible());
        asked->reject();
        scene.dialog->reject();
    }

    // A question asked as the one before it closes keeps the window dimmed: the dim is not taken away
    // and put back, which would draw the whole window again for nothing.
    void aQuestionThatFollowsAnotherKeepsTheDim() {
        DialogScene scene(1280);
        scene.dialog->open();
        QTRY_VERIFY(scene.dialog->isVisible());
        // Follows this very dim: the pointer turns null if it is deleted, even when another one
        // takes its place.
        const QPointer<QWidget> first = scene.backdrop();
        QVERIFY(first != nullptr);
        auto* next = new ResponsiveDialog(&scene.window, QStringLiteral("¿Imprimir ticket?"), new QLabel);
        // The next dialog opens from within the first one's finished signal, so the dim of the
        // first must still be usable at that moment.
        connect(scene.dialog, &QDialog::finished, next, &QDialog::open);
        scene.dialog->accept();
        QTRY_VERIFY(next->isVisible());
        // Gives a removal that was put off time to happen; without the wait the checks below could
        // pass too early.
        QTest::qWait(50);
        QVERIFY(first != nullptr);
        QVERIFY(first->isVisible());
        // Exactly one dim: the second dialog took over the first one's and did not add its own,
        // which would darken the window twice.
        QCOMPARE(scene.window.findChildren<QWidget*>(QStringLiteral("responsiveDialogBackdrop")).size(), 1);

        next->reject();
        // With no dialog left to follow, the shared dim goes at last.
        QTRY_VERIFY(first == nullptr);
        delete next;
    }

    // Whatever ends a dialog, the window is left undimmed and takes presses again.
    void theDimGoesWithTheDialog_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("closed") << false;
        QTest::newRow("deleted while shown") << true;
    }
    void theDimGoesWithTheDialog() {
        QFETCH(bool, deleted);
        DialogScene scene(1280);
        scene.dialog->open();
        QTRY_VERIFY(scene.dialog->isVisible());
        const QPointer<QWidget> dim = scene.backdrop();
        QVERIFY(dim != nullptr);
        if (deleted)
            delete scene.dialog;
        else
            scene.dialog->reject();
        // Checked at once, before the event loop runs: the dim still exists here, but presses must
        // already pass through it to the window. Its deletion is waited for on the next line.
        QVERIFY(dim->testAttribute(Qt::WA_TransparentForMouseEvents));
        QTRY_VERIFY(dim == nullptr);
    }

    void closeOnPageGivesNoAnswer_data() {
        QTest::addColumn<Form>("form");
        QTest::newRow("exec") << Form::exec;
        QTest::newRow("ask") << Form::ask;
    }

    void closeOnPageGivesNoAnswer() {
        QFETCH(Form, form);
        // At 699 px the dialog is a page, the form that has a close button.
        DialogScene scene(699);
        scene.dialog->addAction(QStringLiteral("Guardar"), 1, true);
        QString tooltip;
        const auto answer = scene.answerAfter(form, [&scene, &tooltip] {
            auto* close = scene.dialog->findChild<QToolButton*>(QStringLiteral("responsiveDialogClose"));
            // Without a close button the step would leave the dialog open, and exec() would not
            // return. Accepting it ends the wait, and the empty tooltip then fails the test.
            if (close == nullptr) {
                scene.dialog->accept();
                return;
            }
            tooltip = close->toolTip();
            close->click();
        });
        QCOMPARE(tooltip, QStringLiteral("Cerrar"));
        QCOMPARE(answer, std::nullopt);
        // The result code tells the same story as the missing answer: closing counts as a
        // rejection, not as an acceptance.
        QCOMPARE(scene.dialog->result(), int(QDialog::Rejected));
        QVERIFY(!scene.dialog->isVisible());
    }

    void actionRowOnlyWithActions_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("actions");
        QTest::newRow("page without actions") << 500 << 0;
        QTest::newRow("page with an action") << 500 << 1;
        QTest::newRow("centred without actions") << 900 << 0;
    }

    void actionRowOnlyWithActions() {
        QFETCH(int, windowWidth);
        QFETCH(int, actions);
        DialogScene scene(windowWidth);
        // The answers are the indices, so the single action of the second row answers 0.
        for (int index = 0; index < actions; ++index)
            scene.dialog->addAction(QStringLiteral("Aceptar"), index);
        scene.dialog->open();
        QTRY_VERIFY(scene.dialog->isVisible());
        // Without actions the row is not built at all, so no empty strip is left at the bottom.
        QCOMPARE(scene.dialog->findChild<QWidget*>(QStringLiteral("responsiveDialogActions")) != nullptr,
                 actions > 0);
    }

    void actionClosesWithItsAnswer_data() {
        QTest::addColumn<Form>("form");
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("exec, centred") << Form::exec << 1024;
        QTest::newRow("exec, page") << Form::exec << 600;
        QTest::newRow("ask, centred") << Form::ask << 1024;
        QTest::newRow("ask, page") << Form::ask << 600;
    }

    void actionClosesWithItsAnswer() {
        QFETCH(Form, form);
        QFETCH(int, windowWidth);
        DialogScene scene(windowWidth);
        scene.dialog->addAction(QStringLiteral("Cancelar"), 0);
        // The number 7 differs from the other actions and from QDialog's own codes, 0 for Rejected
        // and 1 for Accepted, so it can come from this button alone.
        QPushButton* const remove = scene.dialog->addAction(QStringLiteral("Eliminar"), 7);
        scene.dialog->addAction(QStringLiteral("Guardar"), 1, true);
        QCOMPARE(scene.answerAfter(form, [remove] { remove->click(); }), 7);
        // The answer can still be read after the dialog has closed.
        QCOMPARE(scene.dialog->answer(), 7);
    }

    void escapeAfterAnAnswerGivesNone_data() {
        QTest::addColumn<Form>("form");
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("exec, centred") << Form::exec << 1024;
        QTest::newRow("ask, page") << Form::ask << 600;
    }

    void escapeAfterAnAnswerGivesNone() {
        QFETCH(Form, form);
        QFETCH(int, windowWidth);
        DialogScene scene(windowWidth);
        QPushButton* const save = scene.dialog->addAction(QStringLiteral("Guardar"), 1, true);
        // The first showing ends with an answer, which gives the second one something to forget.
        QCOMPARE(scene.answerAfter(form, [save] { save->click(); }), 1);
        // A second showing starts without the first one's answer.
        const auto answer = scene.answerAfter(form, [&scene] {
            scene.field->setFocus();
            QTest::keyClick(scene.field, Qt::Key_Escape);
        });
        // Both must be empty, what the second wait returned and what the dialog itself still
        // holds. An answer of 1 here would be the first showing's.
        QCOMPARE(answer, std::nullopt);
        QCOMPARE(scene.dialog->answer(), std::nullopt);
    }

    void enterPressesThePrimaryAction_data() {
        QTest::addColumn<QString>("focused");
        QTest::newRow("typing in the body") << QStringLiteral("dialogField");
        QTest::newRow("on another action") << QStringLiteral("responsiveDialogAction0");
    }

    // Enter gives the primary action's 1 from either place. With the focus on the cancelling
    // action, a dialog that pressed the focused button would answer 0 instead.
    void enterPressesThePrimaryAction() {
        QFETCH(QString, focused);
        DialogScene scene(1024);
        scene.dialog->addAction(QStringLiteral("Cancelar"), 0);
        scene.dialog->addAction(QStringLiteral("Guardar"), 1, true);
        const auto answer = scene.answerAfter(Form::exec, [&scene, &focused] {
            auto* target = scene.dialog->findChild<QWidget*>(focused);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
        });
        QCOMPARE(answer, 1);
    }

    void enterWithoutPrimaryKeepsItOpen() {
        DialogScene scene(1024);
        QPushButton* const cancel = scene.dialog->addAction(QStringLiteral("Cancelar"), 0);
        bool openAfterEnter = false;
        // The step notes whether Enter left the dialog open and then presses the action itself, as
        // the wait needs something to end it. The result 0 is a real answer, not the lack of one.
        const auto answer = scene.answerAfter(Form::ask, [&scene, cancel, &openAfterEnter] {
            QTest::keyClick(scene.field, Qt::Key_Return);
            openAfterEnter = scene.dialog->isVisible();
            cancel->click();
        });
        QVERIFY(openAfterEnter);
        QCOMPARE(answer, 0);
    }

    void followsTheWindowAcrossTheThreshold() {
        DialogScene scene(900);
        scene.dialog->addAction(QStringLiteral("Guardar"), 1, true);
        scene.dialog->open();
        QTRY_VERIFY(scene.dialog->isVisible());
        scene.field->setFocus();
        // Text typed in one form has to survive the change to the other, so the field must be
        // moved and not built again.
        QTest::keyClicks(scene.field, QStringLiteral("Pan"));
        QVERIFY(!scene.dialog->isPage());

        // Crosses the threshold downwards, from 900 to 640 px, while the dialog is open; the later
        // resize to 1000 crosses it back.
        scene.window.resize(640, 600);
        QTRY_VERIFY(scene.dialog->isPage());
        // Retried apart from the form, since the geometry may settle after the dialog has already
        // turned into a page.
        QTRY_COMPARE(scene.dialog->geometry(), scene.window.geometry());
        QVERIFY(scene.dialog->isAncestorOf(scene.field));
        QVERIFY(scene.field->isVisible());
        QCOMPARE(scene.field->text(), QStringLiteral("Pan"));

        scene.window.resize(1000, 600);
        QTRY_VERIFY(!scene.dialog->isPage());
        QVERIFY(scene.dialog->geometry().width() < 1000);
        QVERIFY(scene.field->isVisible());
    }

    void scrollableBodyStaysInsideTheWindow() {
        DialogScene scene(900, 400);
        auto* tall = new QWidget;
        // The body alone is 1000 px high in a window of 400, so the dialog can stay inside just by
        // scrolling it.
        tall->setMinimumHeight(1000);
        auto* dialog = new ResponsiveDialog(&scene.window, QStringLiteral("Notas"), tall, std::nullopt, true);
        dialog->addAction(QStringLiteral("Cerrar"), 0);
        dialog->open();
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(!dialog->isPage());
        QVERIFY(dialog->geometry().height() <= 400);
        QVERIFY(scene.window.geometry().contains(dialog->geometry()));
        // The first parent is the widget that the scroll area holds, the second is the area's
        // viewport and the third is the area itself.
        QVERIFY(qobject_cast<QScrollArea*>(tall->parentWidget()->parentWidget()->parentWidget()) != nullptr);
    }

    void refitTakesTheSizeOfAGrownBodyAndStaysCentred() {
        DialogScene scene(900, 700);
        auto* body = new QWidget;
        // The sizes are fixed so that the growth is known in advance: from 100 to 300 px, in a
        // window high enough to show it all.
        body->setFixedSize(300, 100);
        auto* dialog = new ResponsiveDialog(&scene.window, QStringLiteral("Cuentas"), body);
        dialog->open();
        QTRY_VERIFY(dialog->isVisible());
        const QRect before = dialog->geometry();

        body->setFixedHeight(300);
        dialog->refit();

        // The body's 200 extra pixels go to the dialog in full. No event loop runs in between, so
        // refit() has to act before it returns.
        QCOMPARE(dialog->height(), before.height() + 200);
        // The extra height is split above and below; the centre may move by a pixel through
        // rounding, but not sideways, as the width is unchanged.
        QVERIFY(qAbs(dialog->geometry().center().y() - before.center().y()) <= 1);
        QCOMPARE(dialog->geometry().center().x(), before.center().x());
    }

    void aScrolledBodyEndsLeftOfTheScrollBar() {
        DialogScene scene(900, 400);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        auto* wide = new QLineEdit;
        wide->setMinimumWidth(460);
        column->addWidget(wide);
        // Makes the body higher than the 400 px window, so the vertical scroll bar has to appear
        // and take some of the width.
        column->addSpacing(1000);
        auto* dialog = new ResponsiveDialog(&scene.window, QStringLiteral("Datos"), body, std::nullopt, true);
        dialog->open();
        QTRY_VERIFY(dialog->isVisible());
        auto* scroll = dialog->findChild<QScrollArea*>();
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
        const int barLeft = scroll->verticalScrollBar()->mapTo(dialog, QPoint(0, 0)).x();
        // Both edges are measured in the dialog's coordinates. The field's right edge is the first
        // pixel past it, so it may equal the bar's left edge without overlapping.
        const int fieldRight = wide->mapTo(dialog, QPoint(wide->width(), 0)).x();
        QVERIFY2(fieldRight <= barLeft,
                 qPrintable(QStringLiteral("field to %1, bar from %2").arg(fieldRight).arg(barLeft)));
    }

    void aGrownBodyRefitsTheDialogByItself_data() {
        QTest::addColumn<bool>("scrollable");
        QTest::newRow("scrollable") << true;
        QTest::newRow("fixed") << false;
    }
    void aGrownBodyRefitsTheDialogByItself() {
        QFETCH(bool, scrollable);
        DialogScene scene(900, 700);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->addWidget(new QLineEdit);
        // Three lines of text, hidden at first: a layout gives no room to a hidden widget, so
        // showing it later makes the body grow.
        auto* note = new QLabel(QStringLiteral("Devuelve $10.00\nSe descuentan $2.00\nPor el descuento"));
        note->hide();
        column->addWidget(note);
        auto* dialog =
            new ResponsiveDialog(&scene.window, QStringLiteral("Devolver"), body, std::nullopt, scrollable);
        dialog->addAction(QStringLiteral("Cerrar"), 0);
        dialog->open();
        QTRY_VERIFY(dialog->isVisible());
        // Settles the layout first, so that the size taken next is the final one for the short
        // body.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect before = dialog->geometry();

        // Nothing calls refit() here: the dialog has to notice the growth of its body on its own.
        note->show();
        // The dialog must grow by the note's height at least; the layout may add spacing on top of
        // that.
        QTRY_VERIFY(dialog->height() >= before.height() + note->sizeHint().height());
        QTRY_VERIFY(qAbs(dialog->geometry().center().y() - before.center().y()) <= 1);
        // The window has room for the grown body, so the dialog should grow in place of scrolling.
        if (scrollable)
            QVERIFY(!dialog->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
        // The visible part is as high as the note itself, so no line of it is cut off.
        QVERIFY(note->visibleRegion().boundingRect().height() == note->height());
    }

    void actionsWrapOnANarrowPage() {
        DialogScene scene(320);
        std::vector<QPushButton*> buttons;
        for (const QString& text : {QStringLiteral("Guardar como borrador"),
                                    QStringLiteral("Enviar al cliente"), QStringLiteral("Descartar")}) {
            // The size is taken before the button is added, so the answers run 0, 1, 2.
            buttons.push_back(scene.dialog->addAction(text, static_cast<int>(buttons.size())));
            // Two of them never fit side by side in the 296 px inside the row's margins.
            buttons.back()->setMinimumWidth(150);
        }
        scene.dialog->setActionsAlignment(Qt::AlignLeft);
        scene.dialog->open();
        QTRY_VERIFY(scene.dialog->isVisible());
        QTRY_VERIFY(buttons.back()->isVisible());

        // The row spans the 320 px page and has margins of 12 px, which leaves 320 - 24 = 296 px
        // for the buttons.
        auto* row = scene.dialog->findChild<QWidget*>(QStringLiteral("responsiveDialogActions"));
        for (QPushButton* button : buttons) {
            QVERIFY(button->geometry().left() >= 12);
            QVERIFY(button->geometry().right() <= row->width() - 12);
        }
        QCOMPARE(buttons[0]->geometry().topLeft(), QPoint(12, 12));
        for (std::size_t line = 1; line < buttons.size(); ++line) {
            QCOMPARE(buttons[line]->geometry().left(), 12);
            // bottom() is the last pixel inside, so + 1 is the first one below, and 8 is the gap
            // between lines. A button 40 px high at 12 ends at 51, and the next starts at 60.
            QCOMPARE(buttons[line]->geometry().top(), buttons[line - 1]->geometry().bottom() + 1 + 8);
        }
        // The row's height counts all three lines: it ends 12 px below the last button, so none is
        // cut off.
        QCOMPARE(row->height(), buttons.back()->geometry().bottom() + 1 + 12);
    }

    // The window's message bar lies under the dialog: a message from inside it shows within it, whole,
    // with what was typed still there, until the dialog shows again.
    void aMessageFromInsideShowsWithinTheDialog_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("windowHeight");
        QTest::newRow("centred") << 1366 << 768;
        QTest::newRow("page") << 600 << 800;
    }

    void aMessageFromInsideShowsWithinTheDialog() {
        QFETCH(int, windowWidth);
        QFETCH(int, windowHeight);
        DialogScene scene(windowWidth, windowHeight);
        // The window does have a bar, so the message could have gone there; the checks below make
        // sure that it did not.
        auto* bar = new velto::MessageBar(scene.window);
        scene.dialog->addAction(QStringLiteral("Cancelar"), 0);
        scene.dialog->addAction(QStringLiteral("Guardar"), 1, true);
        scene.dialog->open();
        QTRY_VERIFY(scene.dialog->isVisible());
        QTest::keyClicks(scene.field, QStringLiteral("Refresco"));
        const QString refusal = QStringLiteral("Debes capturar 2 series para Taladro de banco con percutor y "
                                               "velocidad variable.");
        // The helper returns this word while the dialog shows no message, which makes it the
        // starting point to compare with.
        QCOMPARE(velto::test::dialogRefusal(*scene.dialog), QStringLiteral("hidden"));

        velto::showMessage(scene.field, refusal);

        QTRY_COMPARE(velto::test::dialogRefusal(*scene.dialog), refusal);
        // The window's bar stays empty: the message is shown in one place, not in both.
        QCOMPARE(bar->currentText(), QString());
        QCOMPARE(scene.field->text(), QStringLiteral("Refresco"));
        // The long message needs extra room, and the dialog must find it without leaving the
        // window.
        QVERIFY(scene.window.geometry().contains(scene.dialog->geometry()));
        velto::test::saveShots(*scene.dialog,
                               QStringLiteral("responsive_dialog_refusal_%1").arg(windowWidth));

        // Closing and opening again must clear the message, so that an old refusal does not greet
        // the next showing.
        scene.dialog->reject();
        scene.dialog->open();
        QTRY_VERIFY(scene.dialog->isVisible());
        QCOMPARE(velto::test::dialogRefusal(*scene.dialog), QStringLiteral("hidden"));
    }

    void deletedWhileAskingGivesNoAnswer() {
        DialogScene scene(1024);
        scene.dialog->addAction(QStringLiteral("Guardar"), 1, true);
        // Two levels, as in answerAfter(): the outer value shows that the task ended, the inner
        // one that it ended without an answer.
        std::optional<std::optional<int>> answered;
        QCoro::Task<std::optional<int>> asking = scene.dialog->ask();
        const QCoro::Task<> noted =
            asking.then([&answered](std::optional<int> answer) { answered = answer; });
        QTRY_VERIFY(scene.dialog->isVisible());
        // The task is still waiting at this point. Deleting the dialog has to end it, or the code
        // that asked would stay suspended.
        delete scene.dialog;
        QTRY_VERIFY(answered.has_value());
        QCOMPARE(*answered, std::nullopt);
    }
};

VELTO_TEST(TestResponsiveDialog)
#include "tst_responsive_dialog.moc"
