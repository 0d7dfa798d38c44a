/*
 * Exercises the whole reservation calendar inside a window: navigation, the three views, the chair
 * and staff filters, booking presets, and how the layout adapts to the window's width. A case
 * fills a CitasScene before open() and then works through named widgets. Clicks change the
 * calendar's state, and the cases read the result from that state, from the timeline or month
 * grid, or from scene.opened, which records the booking requests. The expected dates rest on a
 * today of Sunday 14 June 2026. Where a change arrives through the event loop, the cases run the
 * loop before they look.
 */
#include "citas_scene.h"
#include "features/citas/staff_panel.h"
#include "navigation/velto_menu_actions.h"
#include "support/grouped_test.h"
#include "support/picker_clicks.h"
#include "support/screen_shots.h"
#include "widgets/sheets/adaptive_sheet.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QtTest>

using namespace velto;
using namespace velto::test;

namespace {

// Ana and Beto on the staff, two chairs, and an appointment of each kind of filter on Wednesday 10.
void fillSalon(CitasScene& scene) {
    scene.put(stylist("s-ana", "Ana"));
    scene.put(stylist("s-beto", "Beto"));
    scene.put(chair("p-1", "Sillón 1"));
    scene.put(chair("p-2", "Sillón 2"));
    scene.put(booking("ana-1", onDay(10, 9, 0), 60, QStringLiteral("s-ana"), QStringLiteral("p-1")));
    scene.put(booking("beto-2", onDay(10, 11, 0), 60, QStringLiteral("s-beto"), QStringLiteral("p-2")));
    // No chair is given, so this one answers to the placeNone chip.
    scene.put(booking("ana-noplace", onDay(10, 13, 0), 30, QStringLiteral("s-ana")));
    // No stylist is given, so this one answers to the staff row called none.
    scene.put(booking("nobody", onDay(10, 15, 0), 30, std::nullopt, QStringLiteral("p-1")));
    // s-gone is an id that no stylist here has, so the panel has no row with which to hide this
    // appointment.
    scene.put(booking("stranger", onDay(10, 16, 0), 30, QStringLiteral("s-gone"), QStringLiteral("p-1")));
}

// Returns null both when the row does not exist and when the search has hidden it. isVisibleTo
// asks about the row within the panel, so the answer does not depend on the panel itself being on
// screen.
QCheckBox* tickOf(CitasScene& scene, const QString& id) {
    QWidget* row = scene.calendar().staffPanel().findChild<QWidget*>(QStringLiteral("staffRow-") + id);
    return row != nullptr && row->isVisibleTo(&scene.calendar().staffPanel()) ? row->findChild<QCheckBox*>()
                                                                              : nullptr;
}

// Wednesday 10 is the third column of the week.
constexpr int wednesday = 2;

} // namespace

// Each run builds its own scene with its own window. The window size passed to the scene matters,
// because it decides the first view and where the staff panel goes.
class ReservationCalendarTest : public QObject {
    Q_OBJECT

private slots:
    // Two ways lead to the same page type. The menu route hands back a page that the caller owns,
    // hence the unique_ptr; the section route builds its page under the window, where it is looked
    // for once the queued events have run.
    void theSectionAndTheMenuEntryOpenTheCalendar() {
        CitasScene scene;
        std::unique_ptr<QWidget> page(makeMenuPage(scene.store(), VeltoMenuItemId::agenda, std::nullopt));
        QVERIFY(qobject_cast<CitasPage*>(page.get()) != nullptr);
        QCOMPARE(page->windowTitle(), scene.store().vocab().agendaLabel);
        scene.store().setSection(VeltoSection::citas);
        QCoreApplication::processEvents();
        QVERIFY(scene.app->findChild<CitasPage*>() != nullptr);
    }

    // The week view keeps a selected date apart from the days it shows: Sunday 14 is selected
    // while column 0 is Monday 8. A step adds seven days, giving Sunday 21 and the week from
    // Monday 15.
    void theWeekOfSundayFourteenRunsFromMondayEight() {
        CitasScene scene;
        ReservationCalendar& calendar = scene.open();
        QCOMPARE(calendar.state().view, ReservationView::week);
        QCOMPARE(calendar.state().selectedDate, QDate(2026, 6, 14));
        QCOMPARE(scene.body().dayCount(), 7);
        QCOMPARE(scene.body().dayOf(0), QDate(2026, 6, 8));
        QCOMPARE(scene.body().dayOf(6), QDate(2026, 6, 14));
        QCOMPARE(scene.find(QStringLiteral("calendarTitle"))->text(), QStringLiteral("junio de 2026"));
        scene.click(QStringLiteral("calendarNext"));
        QCOMPARE(calendar.state().selectedDate, QDate(2026, 6, 21));
        QCOMPARE(scene.body().dayOf(0), QDate(2026, 6, 15));
        scene.click(QStringLiteral("calendarToday"));
        QCOMPARE(calendar.state().selectedDate, QDate(2026, 6, 14));
        // 07:00 stands at the top of the body.
        QCOMPARE(calendar.timelineView().verticalScroll().verticalScrollBar()->value(), 7 * 72);
    }

    // The chosen Wednesday 19 August becomes the selected date and the week moves to its Monday,
    // the 17th. The title takes its month from the new date.
    void theTitleOpensADayPickerThatMovesTheCalendar() {
        CitasScene scene;
        ReservationCalendar& calendar = scene.open();
        QTest::mouseClick(scene.find(QStringLiteral("calendarTitle")), Qt::LeftButton);
        QVERIFY(test::pickShownDate(*scene.app, QDate(2026, 8, 19)));
        // The state may change only after the picker's events have run, so the comparison is
        // retried for a while.
        QTRY_COMPARE(calendar.state().selectedDate, QDate(2026, 8, 19));
        QCOMPARE(scene.body().dayOf(0), QDate(2026, 8, 17));
        QCOMPARE(scene.find(QStringLiteral("calendarTitle"))->text(), QStringLiteral("agosto de 2026"));
    }

    // calendarView0 is the day and calendarView2 the month. The selected date survives a change of
    // view: the day view steps to 15 June and the month then opens on June.
    void theViewsShowOneDaySevenDaysOrSixWeeks() {
        CitasScene scene;
        ReservationCalendar& calendar = scene.open();
        scene.click(QStringLiteral("calendarView0"));
        QCOMPARE(calendar.state().view, ReservationView::day);
        QCOMPARE(scene.body().dayCount(), 1);
        QCOMPARE(scene.body().dayOf(0), QDate(2026, 6, 14));
        scene.click(QStringLiteral("calendarNext"));
        QCOMPARE(scene.body().dayOf(0), QDate(2026, 6, 15));
        scene.click(QStringLiteral("calendarView2"));
        QVERIFY(scene.month().isVisible());
        QCOMPARE(scene.month().firstDay(), QDate(2026, 6, 1));
        scene.click(QStringLiteral("calendarNext"));
        QCOMPARE(calendar.state().selectedDate, QDate(2026, 7, 1));
        // 1 July 2026 is a Wednesday, so the grid begins two days earlier, on Monday 29 June.
        QCOMPARE(scene.month().firstDay(), QDate(2026, 6, 29));
    }

    // Seven columns of 150 px and the 58 px beside them make 1108 px, wider than the 800 px
    // window, so the body keeps its width and overflows the window. With room to spare the columns
    // grow beyond 150.
    void columnsAreNeverNarrowerThan150Pixels() {
        CitasScene scene({800, 900});
        scene.open();
        QCOMPARE(scene.body().columnWidth(), 150.0);
        QCOMPARE(scene.body().width(), 58 + 7 * 150);
        scene.resize(1900);
        QVERIFY(scene.body().columnWidth() > 150);
    }

    // The width picks the view when the calendar opens. Widening the window later does not switch
    // it, so a resize cannot take away the view the user is in.
    void aNarrowWindowOpensTheDayViewAndKeepsIt() {
        CitasScene scene({650, 900});
        ReservationCalendar& calendar = scene.open();
        QCOMPARE(calendar.state().view, ReservationView::day);
        scene.resize(1300);
        QCOMPARE(calendar.state().view, ReservationView::day);
        QCOMPARE(scene.body().dayCount(), 1);
    }

    // Five bookings at 9, 10, 11, 12 and 13 o'clock leave the first three in the cell and 5 - 3 =
    // 2 in the counter. A tap on the cell's header goes to the day view of that date, which is how
    // the other two are reached.
    void aMonthCellShowsThreeAndCountsTheRest() {
        CitasScene scene;
        for (int i = 0; i < 5; ++i)
            scene.put(booking(QStringLiteral("m-%1").arg(i), onDay(10, 9 + i, 0), 30));
        scene.open();
        scene.click(QStringLiteral("calendarView2"));
        const int cell = 9; // Wednesday 10 in a grid from Monday 1
        QCOMPARE(scene.month().blocksOf(cell).size(), 3u);
        QCOMPARE(scene.month().blocksOf(cell).front().appointment->id, QStringLiteral("m-0"));
        QCOMPARE(scene.month().moreText(cell), QStringLiteral("+2 más"));
        // The point lies just inside the header's corner, so the tap meets the header and not a
        // block.
        tapOn(scene.month(), scene.month().headerRect(cell).topLeft() + QPoint(4, 4));
        QCOMPARE(scene.calendar().state().view, ReservationView::day);
        QCOMPARE(scene.calendar().state().selectedDate, QDate(2026, 6, 10));
    }

    // Chips are separate toggles, and placeNone stands for appointments without a chair; it does
    // not clear the others. placeAll shows as ticked while nothing is hidden, and a click on it
    // brings everything back.
    void placeChipsHideWhatTheyUntick() {
        CitasScene scene;
        fillSalon(scene);
        scene.open();
        QCOMPARE(scene.idsIn(wednesday),
                 (QStringList{"ana-1", "beto-2", "ana-noplace", "nobody", "stranger"}));
        QVERIFY(scene.find(QStringLiteral("placeAll"))->isChecked());
        scene.click(QStringLiteral("placeNone"));
        QCOMPARE(scene.idsIn(wednesday), (QStringList{"ana-1", "beto-2", "nobody", "stranger"}));
        QVERIFY(!scene.find(QStringLiteral("placeAll"))->isChecked());
        QVERIFY(!scene.find(QStringLiteral("placeNone"))->isChecked());
        scene.click(QStringLiteral("place-p-1"));
        // ana-1, nobody and stranger all sit in p-1 and go with its chip, which leaves Beto's in
        // p-2.
        QCOMPARE(scene.idsIn(wednesday), (QStringList{"beto-2"}));
        scene.click(QStringLiteral("placeAll"));
        QVERIFY(scene.find(QStringLiteral("placeAll"))->isChecked());
        QCOMPARE(scene.idsIn(wednesday).size(), 5);
    }

    // Unlike placeNone, staffNone unticks the whole list, the row for appointments without staff
    // included. The filter keeps the ids that are hidden, and s-gone has no row to untick, so its
    // appointment stays in view.
    void noneLeavesOnlyStaffTheStoreDoesNotKnow() {
        CitasScene scene;
        fillSalon(scene);
        scene.open();
        scene.click(QStringLiteral("staffNone"));
        QCOMPARE(scene.idsIn(wednesday), (QStringList{"stranger"}));
        QVERIFY(!tickOf(scene, QStringLiteral("s-ana"))->isChecked());
        QVERIFY(!tickOf(scene, QStringLiteral("none"))->isChecked());
        // The row called none ticks back the appointments without staff by themselves.
        tickOf(scene, QStringLiteral("none"))->click();
        QCoreApplication::processEvents();
        QCOMPARE(scene.idsIn(wednesday), (QStringList{"nobody", "stranger"}));
        scene.click(QStringLiteral("calendarNewBooking"));
        // With no stylist ticked there is nobody to preset, so the new booking opens without
        // staff.
        QCOMPARE(scene.opened.back().staffId, std::nullopt);
        scene.click(QStringLiteral("staffAll"));
        QCOMPARE(scene.idsIn(wednesday).size(), 5);
    }

    // The search changes which rows are listed and leaves the hidden ids alone, so Beto's
    // appointment stays hidden while his row is out of sight. Matching ignores case, as AN finds
    // Ana, and part of a name is enough.
    void theSearchNarrowsTheListButKeepsTheFilter() {
        CitasScene scene;
        fillSalon(scene);
        scene.put(stylist("s-old", "Rosa", false));
        scene.open();
        tickOf(scene, QStringLiteral("s-beto"))->click();
        QCoreApplication::processEvents();
        QVERIFY(!scene.idsIn(wednesday).contains(QStringLiteral("beto-2")));
        scene.calendar().findChild<QLineEdit*>(QStringLiteral("staffSearch"))->setText(QStringLiteral("AN"));
        QCoreApplication::processEvents();
        QVERIFY(tickOf(scene, QStringLiteral("s-ana")) != nullptr);
        QCOMPARE(tickOf(scene, QStringLiteral("s-beto")), nullptr);
        // The row called none is no person, and it stays listed although its id does not come from
        // a name that matches.
        QVERIFY(tickOf(scene, QStringLiteral("none")) != nullptr);
        QVERIFY(!scene.idsIn(wednesday).contains(QStringLiteral("beto-2")));
        QCOMPARE(scene.calendar().state().staffSearch, QStringLiteral("AN"));
        scene.calendar().findChild<QLineEdit*>(QStringLiteral("staffSearch"))->setText(QStringLiteral("ros"));
        QCoreApplication::processEvents();
        // Rosa was put with false as the last argument and the search still finds her.
        QVERIFY(tickOf(scene, QStringLiteral("s-old")) != nullptr);
    }

    // A booking takes over a stylist or a chair when the filter leaves exactly one of them ticked.
    // With Beto unticked Ana remains and is preset, while two ticked chairs leave the chair open.
    // The row and the chip for having none do not count as a second choice.
    void bookingPresetsWhatTheFiltersLeaveAlone() {
        CitasScene scene;
        fillSalon(scene);
        scene.open();
        tickOf(scene, QStringLiteral("s-beto"))->click();
        QCoreApplication::processEvents();
        scene.click(QStringLiteral("calendarNewBooking"));
        QCOMPARE(scene.opened.size(), 1u);
        QCOMPARE(scene.opened.back().what, QStringLiteral("create"));
        // Without a tapped slot the start is 09:00 on the selected date, Sunday 14.
        QCOMPARE(scene.opened.back().start, onDay(14, 9, 0));
        QCOMPARE(scene.opened.back().staffId, std::optional<QString>(QStringLiteral("s-ana")));
        QCOMPARE(scene.opened.back().placeId, std::nullopt);

        scene.click(QStringLiteral("place-p-2"));
        // The panel's own button follows the same presets as the one in the bar, so the chair now
        // left alone, p-1, goes along.
        scene.click(QStringLiteral("panelBook"));
        QCOMPARE(scene.opened.back().placeId, std::optional<QString>(QStringLiteral("p-1")));
    }

    void aTapOnSlotNineteenBooksHalfPastNine() {
        CitasScene scene;
        scene.open();
        scene.scrollTo(8);
        const int x = static_cast<int>(scene.body().columnLeft(wednesday) + 20);
        // 19 * 36 + 10 = 694 px is 10 px into slot 19. Slots count half hours from midnight, so
        // that is 09:30, and the column supplies Wednesday 10.
        tapOn(scene.body(), QPoint(x, 19 * 36 + 10));
        QCOMPARE(scene.opened.size(), 1u);
        QCOMPARE(scene.opened.back().start, onDay(10, 9, 30));
    }

    // The link works both ways: stepping the calendar moves the picker's selection, and a date
    // clicked in the picker moves the calendar.
    void thePanelPicksTheDateAndFollowsIt() {
        CitasScene scene;
        scene.open();
        auto* picker = scene.calendar().findChild<QCalendarWidget*>(QStringLiteral("panelPicker"));
        QCOMPARE(picker->selectedDate(), QDate(2026, 6, 14));
        scene.click(QStringLiteral("calendarNext"));
        QCOMPARE(picker->selectedDate(), QDate(2026, 6, 21));
        // Emits the picker's own signal in place of a mouse click, so the test needs no cell
        // position. 2 July is a Thursday, and its week starts on Monday 29 June.
        emit picker->clicked(QDate(2026, 7, 2));
        QCoreApplication::processEvents();
        QCOMPARE(scene.calendar().state().selectedDate, QDate(2026, 7, 2));
        QCOMPARE(scene.body().dayOf(0), QDate(2026, 6, 29));
    }

    void theTeamActionTogglesThePanelOnAWideWindow() {
        CitasScene scene;
        scene.open();
        QVERIFY(scene.calendar().staffPanel().isVisible());
        scene.click(QStringLiteral("calendarTeam"));
        QVERIFY(!scene.calendar().staffPanel().isVisible());
        scene.click(QStringLiteral("calendarTeam"));
        QVERIFY(scene.calendar().staffPanel().isVisible());
        // At 900 px the panel goes away although it was just switched on, so the width outweighs
        // the toggle.
        scene.resize(900);
        QVERIFY(!scene.calendar().staffPanel().isVisible());
    }

    // At 800 px the calendar still has its page width but no room for the panel; 650 px is also
    // below the width at which the day view is chosen. Both rows must end in the same kind of
    // sheet.
    void aNarrowerWindowHoldsThePanelInABottomSheet_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("too narrow for the panel beside") << 800;
        QTest::newRow("narrower than a dialog") << 650;
    }
    void aNarrowerWindowHoldsThePanelInABottomSheet() {
        QFETCH(int, width);
        CitasScene scene({width, 700});
        fillSalon(scene);
        scene.open();
        scene.click(QStringLiteral("calendarTeam"));
        auto* sheet = scene.app->findChild<AdaptiveSheet*>(QStringLiteral("staffPanelSheet"));
        QVERIFY(sheet != nullptr);
        // The sheet may appear a moment after the click, so allow it up to a second before
        // checking its place.
        QVERIFY(QTest::qWaitFor([sheet] { return sheet->isVisible(); }, 1000));
        // It rises from the window's bottom edge, as the application's other narrow sheets do.
        QVERIFY(sheet->isSheet());
        QCOMPARE(sheet->geometry().bottom(), scene.app->rect().bottom());
        // The panel in the sheet filters the calendar under it.
        auto* none = sheet->findChild<QPushButton*>(QStringLiteral("staffNone"));
        // The button is taken from the sheet itself, so the click goes to the panel shown there.
        none->click();
        QCoreApplication::processEvents();
        // Read from the state and not from a column, because at 650 px the day view shows Sunday
        // 14, where fillSalon books nothing.
        QVERIFY(scene.calendar().state().hiddenStaff.contains(QStringLiteral("s-ana")));
        QVERIFY(scene.calendar().state().hiddenStaff.contains(QStringLiteral("s-beto")));
        sheet->dismiss();
    }

    void theBarActionsStandOnThePushedPagesTitleRow() {
        CitasScene scene({1366, 768});
        scene.open();
        PushedPage* pushed = scene.app->navigator().top();
        auto* heading = pushed->findChild<QLabel*>(QStringLiteral("pageTitle"));
        // Widgets with different parents have unrelated positions, so rectangles are compared in
        // the window's coordinates.
        const auto inWindow = [&scene](const QWidget* widget) {
            return QRect(widget->mapTo(scene.app.get(), QPoint(0, 0)), widget->size());
        };
        for (const QString& name : {QStringLiteral("calendarTeam"), QStringLiteral("calendarNewBooking")}) {
            QPushButton* action = scene.find(name);
            QVERIFY2(action != nullptr && action->isVisible(), qPrintable(name));
            // Centres are compared because a label and a button differ in height; 2 px allow for
            // rounding in the layout.
            QVERIFY2(qAbs(inWindow(action).center().y() - inWindow(heading).center().y()) <= 2,
                     qPrintable(name));
        }
        // The toolbar follows the title bar with the column's own margin alone, so the day keeps the room.
        const int bar = inWindow(heading->parentWidget()).bottom();
        // QRect::bottom() is the last row inside the rectangle, so a toolbar right under the bar
        // gives 1, and 10 allows a gap of 9 px.
        QVERIFY(inWindow(scene.find<QWidget>(QStringLiteral("calendarToolbar"))).top() - bar <= 10);
    }

    void theToolbarAndTheFiltersStayPutAcrossViews() {
        CitasScene scene({1366, 768});
        scene.open();
        // Qt reports a focus widget for the active window, so without this the focus check below
        // would find none.
        scene.app->activateWindow();
        // Takes the geometry of all four widgets within their parents, so a single one that shifts
        // or changes size makes the lists differ.
        const auto placed = [&scene] {
            QList<QRect> rects;
            for (const QString& name : {QStringLiteral("calendarToolbar"), QStringLiteral("calendarView"),
                                        QStringLiteral("placeFilter"), QStringLiteral("calendarLegend")})
                rects.append(scene.find<QWidget>(name)->geometry());
            return rects;
        };
        const QList<QRect> first = placed();
        // Each choice by the pointer, which leaves the focus on the chosen segment.
        for (const QString& view : {QStringLiteral("calendarView2"), QStringLiteral("calendarView0"),
                                    QStringLiteral("calendarView1")}) {
            // A real mouse click is needed, as QAbstractButton::click() does not move the focus to
            // the button.
            QTest::mouseClick(scene.find(view), Qt::LeftButton);
            // Gives layout and repaint time to finish, so that a late shift would still be caught.
            QTest::qWait(50);
            QCOMPARE(QApplication::focusWidget(), scene.find(view));
            QCOMPARE(placed(), first);
        }
    }

    void thePanelsMonthPickerShowsEveryWeekdayWhole() {
        CitasScene scene({1366, 768});
        scene.open();
        auto* picker =
            scene.calendar().staffPanel().findChild<QCalendarWidget*>(QStringLiteral("panelPicker"));
        auto* days = picker->findChild<QTableView*>();
        QVERIFY(days != nullptr && days->isVisible());
        const QAbstractItemModel& cells = *days->model();
        // Item views keep the focus frame margin plus 1 px free on either side of a text. Leaving
        // this out would pass names that are in fact cut short.
        const int sideRoom =
            2 * (days->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, days) + 1);
        for (int column = 0; column < cells.columnCount(); ++column) {
            // Row 0 of the calendar's table holds the weekday names; the weeks follow below it.
            const QModelIndex heading = cells.index(0, column);
            const QString text = heading.data().toString();
            const QVariant font = heading.data(Qt::FontRole);
            // A heading may carry its own font, for instance a bold one, and has to be measured
            // with that. The table's font is the fallback.
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : days->font());
            QVERIFY2(!text.isEmpty(), qPrintable(QString::number(column)));
            QVERIFY2(metrics.horizontalAdvance(text) + sideRoom <= days->columnWidth(column),
                     qPrintable(text));
        }
    }

    // Both windows are only 600 px high, the tight case for a month of six weeks, and lie on
    // either side of the width at which the view changes.
    void theSheetsMonthPickerShowsItsSixthWeekClearOfTheSearch_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("650x600") << QSize(650, 600);
    }

    void theSheetsMonthPickerShowsItsSixthWeekClearOfTheSearch() {
        QFETCH(QSize, window);
        CitasScene scene(window);
        fillSalon(scene);
        scene.open();
        scene.click(QStringLiteral("calendarTeam"));
        auto* sheet = scene.app->findChild<AdaptiveSheet*>(QStringLiteral("staffPanelSheet"));
        QVERIFY(sheet != nullptr);
        QVERIFY(QTest::qWaitFor([sheet] { return sheet->isVisible(); }, 1000));
        auto* picker = sheet->findChild<QCalendarWidget*>(QStringLiteral("panelPicker"));
        // May 2027 runs into a sixth week: Monday 31 starts it.
        picker->setCurrentPage(2027, 5);
        auto* days = picker->findChild<QTableView*>();
        // Row 0 is the weekday heading, so row 6 is the sixth week and column 0 its Monday. 1 May
        // 2027 is a Saturday, which puts the 3rd in row 2 and the 31st in row 6.
        const QModelIndex lastMonday = days->model()->index(6, 0);
        QCOMPARE(lastMonday.data().toString(), QStringLiteral("31"));
        // The table lays out its rows after the page has changed, so wait for a valid rectangle
        // before measuring.
        QTRY_VERIFY(days->visualRect(lastMonday).isValid());
        const auto inSheet = [sheet](const QWidget* widget, const QRect& rect) {
            return QRect(widget->mapTo(sheet, rect.topLeft()), rect.size());
        };
        // visualRect gives viewport coordinates, so the mapping starts from the viewport and not
        // from the table.
        const QRect cell = inSheet(days->viewport(), days->visualRect(lastMonday));
        QVERIFY(inSheet(days->viewport(), days->viewport()->rect()).contains(cell));
        QVERIFY(inSheet(picker, picker->rect()).contains(cell));
        auto* search = sheet->findChild<QLineEdit*>(QStringLiteral("staffSearch"));
        // The two are compared whole, so even an overlap with an empty part of the picker fails.
        QVERIFY(!inSheet(search, search->rect()).intersects(inSheet(picker, picker->rect())));
        test::saveShots(*sheet, QStringLiteral("citas-panel-%1").arg(window.width()));
        // Item views take their mouse events through the viewport. The click shows that the cell
        // can be used as well as seen.
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(lastMonday).center());
        QTRY_COMPARE(scene.calendar().state().selectedDate, QDate(2027, 5, 31));
        sheet->dismiss();
    }

    void theNowLinePassesUnderTheBlocks_data() {
        QTest::addColumn<bool>("booked");
        QTest::newRow("a free noon shows the line") << false;
        QTest::newRow("a booking at noon keeps its text clear") << true;
    }
    void theNowLinePassesUnderTheBlocks() {
        QFETCH(bool, booked);
        CitasScene scene;
        if (booked)
            scene.put(booking("noon", onDay(14, 11, 30), 90));
        scene.open();
        scene.click(QStringLiteral("calendarView0"));
        // Sunday 14 at noon: the line lies across the day's column at 12:00.
        const int lineY = 12 * 72;
        const int x = static_cast<int>(scene.body().columnLeft(0)) + 40;
        // One pixel wide and two high, from the line's own rows. Each pixel is judged by itself,
        // so a free noon must show red in both and a booked one in neither.
        const QImage painted = scene.body().grab(QRect(x, lineY, 1, 2)).toImage();
        const QColor red(0xFFF44336);
        for (int y = 0; y < painted.height(); ++y) {
            const QColor shown = painted.pixelColor(0, y);
            // The three channel differences are added up and must stay under 30, which allows for
            // slight blending at the line's edge.
            const bool lineShown = qAbs(shown.red() - red.red()) + qAbs(shown.green() - red.green()) +
                                       qAbs(shown.blue() - red.blue()) <
                                   30;
            QCOMPARE(lineShown, !booked);
        }
    }

    void screenshots_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("name");
        QTest::newRow("wide") << QSize(1366, 768) << QStringLiteral("wide");
        QTest::newRow("narrow") << QSize(800, 600) << QStringLiteral("narrow");
    }
    // Takes the pictures in the order week, day, month and panel, all in one scene, so each view
    // starts from the state that the last one left.
    void screenshots() {
        QFETCH(QSize, window);
        QFETCH(QString, name);
        CitasScene scene(window);
        fillSalon(scene);
        Appointment confirmed =
            booking("confirmed", onDay(12, 10, 0), 90, QStringLiteral("s-beto"), QStringLiteral("p-2"));
        confirmed.status = AppointmentStatus::confirmed;
        confirmed.extraServiceIds = {QStringLiteral("svc-corte")};
        scene.put(confirmed);
        // 10:30 to 11:00 falls within the confirmed 10:00 to 11:30, so Friday shows two blocks
        // side by side in different colours.
        Appointment cancelled = booking("cancelled", onDay(12, 10, 30), 30, QStringLiteral("s-ana"));
        cancelled.status = AppointmentStatus::cancelled;
        scene.put(cancelled);
        scene.open();
        scene.scrollTo(8);
        saveShots(*scene.app, QStringLiteral("citas-week-") + name);
        scene.click(QStringLiteral("calendarView0"));
        // Goes to Wednesday 10, where fillSalon has its bookings; the day view would otherwise
        // show the empty Sunday 14. The picker is found by name, so the panel need not be visible.
        scene.calendar()
            .findChild<QCalendarWidget*>(QStringLiteral("panelPicker"))
            ->clicked(QDate(2026, 6, 10));
        QCoreApplication::processEvents();
        scene.scrollTo(8);
        saveShots(*scene.app, QStringLiteral("citas-day-") + name);
        scene.click(QStringLiteral("calendarView2"));
        saveShots(*scene.app, QStringLiteral("citas-month-") + name);
        scene.click(QStringLiteral("calendarTeam"));
        // The same click has two outcomes. In the narrow window a sheet opens and is photographed;
        // in the wide one there is no sheet and the panel beside the calendar is switched off.
        if (auto* sheet = scene.app->findChild<AdaptiveSheet*>(QStringLiteral("staffPanelSheet"))) {
            QVERIFY(QTest::qWaitFor([sheet] { return sheet->isVisible(); }, 1000));
            saveShots(*scene.app, QStringLiteral("citas-panel-") + name);
            sheet->dismiss();
        } else {
            QVERIFY(!scene.calendar().staffPanel().isVisible());
        }
    }
};

// As Q_OBJECT is used in this .cpp file, moc's output is included below, once the class is
// complete.
VELTO_TEST(ReservationCalendarTest)
#include "tst_reservation_calendar.moc"
