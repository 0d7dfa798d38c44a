/*
 * Checks a panel that opens over a window as a centred dialog or, on a narrow window, as a sheet
 * on the bottom edge, with a dim behind it. Most tests build a scene whose constructor shows a
 * window, opens the sheet over a focused base field and notes when the open() task completes. They
 * then resize, drag, cover or close the sheet and compare its geometry, focus and that completion
 * flag. Since opening, layout and deletion may need the event loop, results are often awaited
 * rather than read at once.
 */
#include "support/screen_shots.h"
#include "widgets/page_navigator.h"
#include "widgets/sheets/adaptive_sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using velto::AdaptiveSheet;
using velto::AdaptiveSheetCaps;

namespace {

// The chat's caps: the ones whose dialog and sheet differ most.
constexpr AdaptiveSheetCaps chatCaps{36, 24, 720, 0.9, 0.92};

// A content of a fixed natural size, or one that takes all the room it is given.
QWidget* contentOf(QSize natural, bool expanding) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("sheetContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    auto* first = new QLineEdit(content);
    first->setObjectName(QStringLiteral("firstField"));
    column->addWidget(first);
    column->addWidget(new QLabel(QStringLiteral("¿Cuánto vendí hoy?"), content));
    auto* last = new QPushButton(QStringLiteral("Enviar"), content);
    last->setObjectName(QStringLiteral("lastButton"));
    column->addWidget(last);
    column->addStretch(1);
    // The fixed size sets minimum and maximum alike, so the size policy has no say; the expanding
    // variant must lift both limits again before its policy can count.
    content->setFixedSize(natural);
    if (expanding) {
        content->setMinimumSize(0, 0);
        content->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    return content;
}

// A window with a navigator as its view and a sheet opened over it; the sheet's open() is followed.
struct SheetScene {
    SheetScene(QSize windowSize, AdaptiveSheetCaps caps = chatCaps, QSize natural = {320, 200},
               bool expanding = false) {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        navigator = new velto::PageNavigator(&window);
        // The field that has the focus before the sheet opens; the closing tests expect the focus
        // to come back to it.
        auto* base = new QLineEdit;
        base->setObjectName(QStringLiteral("baseField"));
        navigator->setBase(base);
        column->addWidget(navigator);
        window.resize(windowSize);
        window.show();
        base->setFocus();
        content = contentOf(natural, expanding);
        sheet = new AdaptiveSheet(*base, content, caps);
        // Both tasks are kept as members: the first is the sheet's own wait, the second runs after
        // it and sets the flag that tests and destructor watch.
        opening = sheet->open();
        noted = opening.then([this] { completed = true; });
    }

    // The waits end before the scene goes: a wait ended later would write into a scene that is gone.
    ~SheetScene() {
        // The pointer is null when the test has already closed the sheet; the wait then ends at
        // once, because the flag is set.
        if (sheet != nullptr)
            sheet->dismiss();
        [[maybe_unused]] const bool ended = QTest::qWaitFor([this] { return completed; });
    }

    // Looked up by name at each call, so it gives null once the dim is destroyed, which the
    // closing test relies on.
    QWidget* dim() const { return window.findChild<QWidget*>(QStringLiteral("adaptiveSheetDim")); }
    QWidget* handle() const { return window.findChild<QWidget*>(QStringLiteral("adaptiveSheetHandle")); }

    // Drags the handle from its centre by `downwards` pixels and lets go.
    void dragHandle(int downwards) const {
        QWidget* const bar = handle();
        const QPointF from = QRectF(bar->rect()).center();
        // The drag is reckoned in global coordinates, because the handle moves with the sheet; a
        // path in the handle's own coordinates would shift with it. The local position is mapped
        // afresh for each event. A negative distance drags upwards: -100 passes -50 and then ends
        // at -100.
        const QPointF globalFrom = bar->mapToGlobal(from);
        send(bar, QEvent::MouseButtonPress, from, globalFrom, Qt::LeftButton);
        // In steps, as a hand moves it: the sheet follows between them.
        for (const double share : {0.5, 1.0}) {
            const QPointF globalAt = globalFrom + QPointF(0, downwards * share);
            send(bar, QEvent::MouseMove, bar->mapFromGlobal(globalAt), globalAt, Qt::LeftButton);
        }
        const QPointF globalTo = globalFrom + QPointF(0, downwards);
        // On release the left button is the one that changed, but it no longer counts among those
        // held, hence NoButton.
        send(bar, QEvent::MouseButtonRelease, bar->mapFromGlobal(globalTo), globalTo, Qt::NoButton);
    }

    // Delivers straight to the widget and returns when it has been handled, so the event can live
    // on the stack and the sheet has reacted before the next step.
    static void send(QWidget* to, QEvent::Type type, QPointF at, QPointF globalAt, Qt::MouseButtons held) {
        QMouseEvent event(type, at, globalAt, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }

    QWidget window;
    velto::PageNavigator* navigator;
    QWidget* content;
    // Becomes null when the sheet is destroyed, which is how tests tell that a closed sheet is
    // really gone.
    QPointer<AdaptiveSheet> sheet;
    bool completed = false;
    QCoro::Task<> opening;
    QCoro::Task<> noted;
};

} // namespace


class TestAdaptiveSheet : public QObject {
    Q_OBJECT

private slots:
    // 699 and 700 stand on either side of the limit: 700 itself is already a dialog.
    void theWindowsWidthChoosesTheForm_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("asSheet");
        QTest::newRow("699 px") << 699 << true;
        QTest::newRow("exactly 700 px") << 700 << false;
        QTest::newRow("phone width") << 390 << true;
        QTest::newRow("wide window") << 1366 << false;
    }
    void theWindowsWidthChoosesTheForm() {
        QFETCH(int, windowWidth);
        QFETCH(bool, asSheet);
        SheetScene scene({windowWidth, 768});
        QTRY_VERIFY(scene.sheet->isVisible());
        QCOMPARE(scene.sheet->isSheet(), asSheet);
        QCOMPARE(scene.handle()->isVisible(), asSheet);
        QVERIFY(scene.dim()->isVisible());
        QCOMPARE(scene.dim()->geometry(), scene.window.rect());
        QVERIFY(scene.sheet->isAncestorOf(scene.content));
        QVERIFY(scene.content->isVisible());
        // The picture's name depends on the form alone, so just one width of each form is saved;
        // another would use the same name again.
        if (windowWidth == 699 || windowWidth == 700)
            velto::test::saveShots(scene.window, asSheet ? QStringLiteral("adaptive_sheet_sheet")
                                                         : QStringLiteral("adaptive_sheet_dialog"));
    }

    // Where each form lies for contents that expand and for ones of a fixed natural size.
    void theCapsBoundEachForm_data() {
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<AdaptiveSheetCaps>("caps");
        QTest::addColumn<bool>("expanding");
        QTest::addColumn<QRect>("shown");
        // A second set of caps shows that the limits come from the argument: 40 and 28 are the
        // side and top insets, 640 the greatest width, 0.86 and 0.88 the height shares of dialog
        // and sheet.
        const AdaptiveSheetCaps panelCaps{40, 28, 640, 0.86, 0.88};
        // 720 wide and 90 % of 800 high, centred.
        QTest::newRow("dialog, max width and height share")
            << QSize(1000, 800) << chatCaps << true << QRect(140, 40, 720, 720);
        // 760 - 2 × 36 wide; 400 - 2 × 24 high is less than 90 % of 400.
        QTest::newRow("dialog, insets bind")
            << QSize(760, 400) << chatCaps << true << QRect(36, 24, 688, 352);
        // 86 % of 768 is 660.48, cut to 660. Centring gives (1366 - 640) / 2 = 363 and (768 - 660)
        // / 2 = 54.
        QTest::newRow("dialog, the panel's caps")
            << QSize(1366, 768) << panelCaps << true << QRect(363, 54, 640, 660);
        // A content's own size is kept when it fits.
        QTest::newRow("dialog, natural size")
            << QSize(1000, 800) << chatCaps << false << QRect(340, 300, 320, 200);
        // Full width on a narrow window, 92 % high, on the bottom edge.
        QTest::newRow("sheet, height share") << QSize(600, 800) << chatCaps << true << QRect(0, 64, 600, 736);
        // 690 is wider than the cap of 640, which leaves 25 on each side; 88 % of 500 is 440, so
        // the top lies at 60. The side insets of the dialog form play no part here.
        QTest::newRow("sheet, max width centred")
            << QSize(690, 500) << panelCaps << true << QRect(25, 60, 640, 440);
        // Its natural height under the handle; the width is still the whole row.
        QTest::newRow("sheet, natural height")
            << QSize(600, 800) << chatCaps << false << QRect(0, 576, 600, 224);
    }
    void theCapsBoundEachForm() {
        QFETCH(QSize, windowSize);
        QFETCH(AdaptiveSheetCaps, caps);
        QFETCH(bool, expanding);
        QFETCH(QRect, shown);
        SheetScene scene(windowSize, caps, {320, 200}, expanding);
        QTRY_VERIFY(scene.sheet->isVisible());
        // The expected rectangle is worked out from the window's size, so that size has to be
        // settled before the sheet's is compared.
        QTRY_COMPARE(scene.window.size(), windowSize);
        QTRY_COMPARE(scene.sheet->geometry(), shown);
    }

    // One open sheet changes form both ways as its window crosses the limit, without being opened
    // again. The content expands, so the caps alone decide the sizes.
    void theFormFollowsTheWindow() {
        SheetScene scene({1000, 800}, chatCaps, {320, 200}, true);
        QTRY_VERIFY(scene.sheet->isVisible());
        QVERIFY(!scene.sheet->isSheet());
        scene.window.resize(600, 700);
        QTRY_VERIFY(scene.sheet->isSheet());
        // 92 % of 700 is 644, which leaves 56 above the sheet.
        QTRY_COMPARE(scene.sheet->geometry(), QRect(0, 56, 600, 644));
        QCOMPARE(scene.dim()->geometry(), scene.window.rect());
        scene.window.resize(800, 700);
        QTRY_VERIFY(!scene.sheet->isSheet());
        // 800 - 2 × 36 is 728, so the cap of 720 binds and leaves 40 on each side. 90 % of 700 is
        // 630, with 35 above and below.
        QTRY_COMPARE(scene.sheet->geometry(), QRect(40, 35, 720, 630));
    }

    void eachWayOfClosingEndsIt_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("windowWidth");
        // One width from each side of the limit, so the four ways of closing run in both forms,
        // eight rows in all.
        for (const int width : {699, 700}) {
            const char* const form = width < AdaptiveSheet::dialogFrom ? "sheet" : "dialog";
            for (const char* way : {"escape", "dim", "close", "dismiss"})
                QTest::addRow("%s, %s", form, way) << QString::fromLatin1(way) << width;
        }
    }
    void eachWayOfClosingEndsIt() {
        QFETCH(QString, way);
        QFETCH(int, windowWidth);
        SheetScene scene({windowWidth, 600});
        QTRY_VERIFY(scene.sheet->isVisible());
        QWidget* const field = scene.content->findChild<QWidget*>(QStringLiteral("firstField"));
        QVERIFY(!scene.completed);
        if (way == QLatin1String("escape")) {
            QTest::keyClick(field, Qt::Key_Escape);
        } else if (way == QLatin1String("dim")) {
            // The corner of the dim is clear of the sheet in both forms: the dialog of 320 × 200
            // is centred, and the bottom sheet starts at 600 - 224 = 376.
            QTest::mouseClick(scene.dim(), Qt::LeftButton, {}, QPoint(5, 5));
        } else if (way == QLatin1String("close")) {
            scene.sheet->close();
        } else {
            scene.sheet->dismiss();
        }
        // Three separate waits: the task completing, the dim going and the sheet going need not
        // fall in the same turn of the event loop.
        QTRY_VERIFY(scene.completed);
        QTRY_VERIFY(scene.dim() == nullptr);
        QTRY_VERIFY(scene.sheet == nullptr);
        // Asks the window for its focus widget, not the application, so the check holds even when
        // the window is not the active one.
        QCOMPARE(scene.window.focusWidget(), scene.navigator->base());
    }

    void aClickOnTheSheetOrAnotherKeyKeepsItOpen() {
        SheetScene scene({700, 600});
        QTRY_VERIFY(scene.sheet->isVisible());
        QTest::mouseClick(scene.sheet, Qt::LeftButton, {}, QPoint(scene.sheet->width() / 2, 4));
        QTest::keyClick(scene.content->findChild<QWidget*>(QStringLiteral("firstField")), Qt::Key_A);
        // Gives the event loop time to carry out a closing that was wrongly begun; without it the
        // checks below could pass too early.
        QTest::qWait(20);
        QVERIFY(scene.sheet != nullptr);
        QVERIFY(scene.sheet->isVisible());
        QVERIFY(!scene.completed);
    }

    void theWindowClosingEndsTheWait() {
        // On the heap, so the test can destroy the window while the sheet is still open.
        // SheetScene can't serve here, as its window lives until the scene ends.
        auto window = std::make_unique<QWidget>();
        window->resize(600, 600);
        window->show();
        auto* sheet = new AdaptiveSheet(*window, new QLabel(QStringLiteral("Velto")), chatCaps);
        // Shared with the continuation, so the flag stays valid for whichever of the two lasts
        // longer.
        const auto completed = std::make_shared<bool>(false);
        QCoro::Task<> opening = sheet->open();
        const QCoro::Task<> noted = opening.then([completed] { *completed = true; });
        QTRY_VERIFY(sheet->isVisible());
        // Destroying the window must end the wait of open(); otherwise a coroutine waiting on it
        // would never go on. The raw sheet pointer is not used after this.
        window.reset();
        QTRY_VERIFY(*completed);
    }

    void aPushedPageCoversItUntilItIsDismissed() {
        SheetScene scene({699, 600});
        QTRY_VERIFY(scene.sheet->isVisible());
        const QPointer<velto::PushedPage> page =
            scene.navigator->push(new QLabel(QStringLiteral("Reportes")), QStringLiteral("Reportes"));
        // Covering hides the sheet and its dim but must not count as closing: the task stays
        // unfinished until the sheet itself is dismissed.
        scene.sheet->coverWith(page);
        QVERIFY(!scene.sheet->isVisible());
        QVERIFY(!scene.dim()->isVisible());
        QVERIFY(page->isVisible());
        QVERIFY(!scene.completed);

        // Dismissing the page brings the sheet back. The checks are repeated once the page is
        // destroyed, since its end must not hide or close the sheet again.
        page->dismiss();
        QTRY_VERIFY(scene.sheet->isVisible());
        QVERIFY(scene.dim()->isVisible());
        QVERIFY(scene.sheet->isSheet());
        QTRY_VERIFY(page == nullptr);
        QVERIFY(scene.sheet->isVisible());
        QVERIFY(!scene.completed);
        scene.sheet->dismiss();
        QTRY_VERIFY(scene.completed);
    }

    void aPageDeletedWithoutDismissingUncoversIt() {
        SheetScene scene({1000, 600});
        QTRY_VERIFY(scene.sheet->isVisible());
        QPointer<velto::PushedPage> first = scene.navigator->push(new QLabel, QStringLiteral("Uno"));
        QPointer<velto::PushedPage> second = scene.navigator->push(new QLabel, QStringLiteral("Dos"));
        scene.sheet->coverWith(first);
        // Two pages cover the sheet now, and the end of one must not uncover it while the other
        // remains.
        scene.sheet->coverWith(second);
        second->dismiss();
        QTRY_VERIFY(second == nullptr);
        // One page still covers it.
        QVERIFY(!scene.sheet->isVisible());
        // Deleted without dismiss(), so the deletion itself has to uncover the sheet; otherwise it
        // would stay hidden with its wait still open.
        delete first;
        QTRY_VERIFY(scene.sheet->isVisible());
    }

    void ofFindsTheSheetAWidgetLiesIn() {
        SheetScene scene({699, 600});
        QTRY_VERIFY(scene.sheet->isVisible());
        QWidget* const field = scene.content->findChild<QWidget*>(QStringLiteral("firstField"));
        QCOMPARE(AdaptiveSheet::of(field), scene.sheet.data());
        QCOMPARE(AdaptiveSheet::of(scene.content), scene.sheet.data());
        // The sheet counts as lying in itself. A widget outside it and a null pointer both give
        // null, so callers may ask about either.
        QCOMPARE(AdaptiveSheet::of(scene.sheet), scene.sheet.data());
        QCOMPARE(AdaptiveSheet::of(scene.navigator->base()), nullptr);
        QCOMPARE(AdaptiveSheet::of(nullptr), nullptr);
    }

    void draggingTheHandle_data() {
        QTest::addColumn<int>("downwards");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("heightAfter");
        // The natural sheet is 224 high; its cap 552 (92 % of 600).
        QTest::newRow("a little down springs back") << 60 << false << 224;
        // A third of 224 is about 74.7, so 74 stays just below the closing distance and 80 goes
        // past it.
        QTest::newRow("just a third down springs back") << 74 << false << 224;
        QTest::newRow("past a third down closes") << 80 << true << 0;
        // The bottom edge stays put, so 100 pixels up make 224 + 100 = 324. The next row would
        // reach 724 and is held at 552.
        QTest::newRow("up grows it") << -100 << false << 324;
        QTest::newRow("up stops at the cap") << -500 << false << 552;
    }
    void draggingTheHandle() {
        QFETCH(int, downwards);
        QFETCH(bool, closes);
        QFETCH(int, heightAfter);
        SheetScene scene({600, 600});
        QTRY_VERIFY(scene.sheet->isVisible());
        QCOMPARE(scene.sheet->height(), 224);
        scene.dragHandle(downwards);
        if (closes) {
            QTRY_VERIFY(scene.completed);
            // A closed sheet may already be destroyed, so its height must not be read; the 0 in
            // that row is never compared.
            return;
        }
        // Compared without waiting: the sheet must have its final height by the time the release
        // has been handled.
        QCOMPARE(scene.sheet->height(), heightAfter);
        QCOMPARE(scene.sheet->geometry().bottom(), scene.window.rect().bottom());
        QVERIFY(!scene.completed);
    }

    void theHandleDoesNothingInTheDialogForm() {
        SheetScene scene({800, 600});
        QTRY_VERIFY(scene.sheet->isVisible());
        QVERIFY(!scene.handle()->isVisible());
    }

    void tabKeepsTheFocusInside() {
        SheetScene scene({699, 600});
        QTRY_VERIFY(scene.sheet->isVisible());
        // The application reports a focus widget just for an active window, so the focus checks
        // need this first.
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));
        QWidget* const first = scene.content->findChild<QWidget*>(QStringLiteral("firstField"));
        QWidget* const last = scene.content->findChild<QWidget*>(QStringLiteral("lastButton"));
        QTRY_COMPARE(QApplication::focusWidget(), first);
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), last);
        // From the last control Tab goes round to the first, not on to the base field under the
        // dim; Shift+Tab goes round the other way.
        QTest::keyClick(last, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), last);
        scene.sheet->dismiss();
        QTRY_COMPARE(QApplication::focusWidget(), scene.navigator->base());
    }
};

VELTO_TEST(TestAdaptiveSheet)
#include "tst_adaptive_sheet.moc"
