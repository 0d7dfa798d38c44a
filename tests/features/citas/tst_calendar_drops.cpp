/*
 * Drives mouse drags on the calendar's week and month grids and checks what they leave behind: the
 * stored start, the message and the repainted block. A case fills a CitasScene, opens the page and
 * then drags, because a block must be laid out before its rectangle can be read. In the week a
 * drop snaps to a half-hour slot of 36 px, while a drop in the month changes the date and leaves
 * the time of day alone. Refused drops show in the unchanged start.
 */
#include "citas_scene.h"
#include "features/citas/appointment_look.h"
#include "support/grouped_test.h"

#include <QtTest>

using namespace velto;
using namespace velto::test;

namespace {

// Expected word for word after a drop that was stored. A drop on the old start leaves an empty
// message, and a clash leaves its reason instead.
const QString rescheduled = QStringLiteral("Reserva reprogramada. Confirma el nuevo horario con el cliente.");

// A 10:15 appointment of Ana's on Wednesday 10 and, on Thursday 11, Beto's 14:00 to 15:00 in the
// other chair.
void fillDrops(CitasScene& scene) {
    scene.put(stylist("s-ana", "Ana"));
    scene.put(stylist("s-beto", "Beto"));
    scene.put(chair("p-1", "Sillón 1"));
    scene.put(chair("p-2", "Sillón 2"));
    scene.put(booking("ana", onDay(10, 10, 15), 30, QStringLiteral("s-ana"), QStringLiteral("p-1")));
    // Stylist and chair both differ from Ana's, so she can land on top of this block without a
    // clash and the drop tests the rounding alone.
    scene.put(booking("beto", onDay(11, 14, 0), 60, QStringLiteral("s-beto"), QStringLiteral("p-2")));
}

// Columns count from 0 on Monday 8, so column 2 is the 10th, 3 the 11th and 4 the 12th.
constexpr int wednesdayColumn = 2;
constexpr int thursdayColumn = 3;
constexpr int fridayColumn = 4;
// Where the tests grab a block: this far inside its top-left corner.
const QPoint grabInside(10, 6);

// Drags Ana's block so that the card's top edge lands `dy` px below the hour line of `hour` with the
// pointer in that column.
void dragAnaTo(CitasScene& scene, int column, int hour, int dy) {
    // The optional is dereferenced at once, so call this after open(), with Ana's block laid out
    // in the Wednesday column.
    const QRectF from = *scene.blockOf(QStringLiteral("ana"), wednesdayColumn);
    const QPoint press = from.topLeft().toPoint() + grabInside;
    // An hour is 72 px high. For hour 14 and dy 20 the pointer is released at 14 * 72 + 20 + 6 =
    // 1034, which puts the card's top at 1028, as the pointer holds the card 6 px below its edge.
    const QPoint drop(static_cast<int>(scene.body().columnLeft(column)) + 30, hour * 72 + dy + grabInside.y());
    dragOn(scene.body(), press, drop);
}

} // namespace

// Qt Test runs a slot once for each row of its _data partner. Every run builds its own scene, so
// no drop carries over to the next.
class CalendarDropsTest : public QObject {
    Q_OBJECT

private slots:
    // Both rows drop at the same height, 1028 px or slot 28.56. A free slot takes the nearest, 29,
    // which is 14:30; over a block the value goes down to 28, which is 14:00.
    void aFreeSlotRoundsAndABlockRoundsDown_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<DateTime>("start");
        QTest::newRow("free slot: 20 / 36 rounds up") << fridayColumn << onDay(12, 14, 30);
        QTest::newRow("over Beto's block: rounds down") << thursdayColumn << onDay(11, 14, 0);
    }
    void aFreeSlotRoundsAndABlockRoundsDown() {
        QFETCH(int, column);
        QFETCH(DateTime, start);
        CitasScene scene;
        fillDrops(scene);
        scene.open();
        scene.scrollTo(10);
        dragAnaTo(scene, column, 14, 20);
        QCOMPARE(scene.stored(QStringLiteral("ana"))->startAt, start);
        QCOMPARE(scene.message(), rescheduled);
        QVERIFY(scene.app->findChild<QWidget*>(QStringLiteral("dragCarrier")) == nullptr);
    }

    void theCardFollowsThePointerKeepingTheGrabOffset() {
        CitasScene scene;
        fillDrops(scene);
        scene.open();
        scene.scrollTo(10);
        TimelineBody& body = scene.body();
        const QPoint press =
            scene.blockOf(QStringLiteral("ana"), wednesdayColumn)->topLeft().toPoint() + grabInside;
        // Sends single events, so that the test can look at the card between press and release;
        // dragOn makes the whole drag in one call.
        const auto send = [&body](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), QPointF(body.mapToGlobal(at)), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(&body, &event);
        };
        send(QEvent::MouseButtonPress, press, Qt::LeftButton);
        const QPoint over = press + QPoint(40, 120);
        send(QEvent::MouseMove, over, Qt::LeftButton);
        auto* carrier = scene.app->findChild<QWidget*>(QStringLiteral("dragCarrier"));
        QVERIFY(carrier != nullptr);
        QVERIFY(carrier->isVisible());
        // Compared in screen coordinates, which hold whatever the parents of the card and the body
        // are. The card's corner stays (10, 6) up and left of the pointer, as it was in the block.
        QCOMPARE(carrier->mapToGlobal(QPoint(0, 0)), body.mapToGlobal(over) - grabInside);
        QCOMPARE(carrier->width(), 220);
        // Back at the start the top is at 10.25 * 72 = 738, slot 20.5. The nearest slot would be
        // 21, 10:30, so the 10:00 below shows that the dragged block's own place counts as
        // occupied.
        send(QEvent::MouseMove, press, Qt::LeftButton);
        // Qt leaves the button that was just released out of the held buttons, hence NoButton.
        send(QEvent::MouseButtonRelease, press, Qt::NoButton);
        QCoreApplication::processEvents();
        // Dropped where it lies: 10:15 rounds down to 10:00 over its own block.
        QCOMPARE(scene.stored(QStringLiteral("ana"))->startAt, onDay(10, 10, 0));
    }

    void dropOnTheSameStartWritesNothing() {
        CitasScene scene;
        fillDrops(scene);
        // This case needs a start on a slot line: Ana's 10:15 would snap to 10:00 and count as a
        // move.
        scene.put(booking("whole", onDay(10, 16, 0), 30, QStringLiteral("s-ana"), QStringLiteral("p-1")));
        scene.open();
        scene.scrollTo(12);
        const QPoint press =
            scene.blockOf(QStringLiteral("whole"), wednesdayColumn)->topLeft().toPoint() + grabInside;
        // The top goes from 1152 to 1160, slot 32.2. Rounding down and rounding to the nearest
        // both give 32, the 16:00 it had.
        dragOn(scene.body(), press, press + QPoint(0, 8));
        QCOMPARE(scene.stored(QStringLiteral("whole"))->startAt, onDay(10, 16, 0));
        // The start would look the same after a rewrite, so the empty message is what tells that
        // no move was reported.
        QCOMPARE(scene.message(), QString());
    }

    void closedAppointmentsDoNotMove_data() {
        QTest::addColumn<AppointmentStatus>("status");
        QTest::newRow("cancelled") << AppointmentStatus::cancelled;
        QTest::newRow("no-show") << AppointmentStatus::noShow;
        QTest::newRow("charged") << AppointmentStatus::charged;
    }
    void closedAppointmentsDoNotMove() {
        QFETCH(AppointmentStatus, status);
        CitasScene scene;
        fillDrops(scene);
        // Uses the id that fillDrops gave Ana's booking, so that it takes that booking's place.
        Appointment closed =
            booking("ana", onDay(10, 10, 15), 30, QStringLiteral("s-ana"), QStringLiteral("p-1"));
        closed.status = status;
        scene.put(closed);
        scene.open();
        scene.scrollTo(10);
        // The same drop moves an open booking to 14:30 in the free-slot row above, so the status
        // alone makes the difference.
        dragAnaTo(scene, fridayColumn, 14, 20);
        QCOMPARE(scene.stored(QStringLiteral("ana"))->startAt, onDay(10, 10, 15));
        QVERIFY(scene.app->findChild<QWidget*>(QStringLiteral("dragCarrier")) == nullptr);
        // It stays on the calendar, in grey or blue.
        QVERIFY(scene.blockOf(QStringLiteral("ana"), wednesdayColumn).has_value());
    }

    void aClashKeepsTheOldTimeAndSaysWhy() {
        CitasScene scene;
        fillDrops(scene);
        // Shares Ana but not the chair, p-2 against p-1, so the refusal comes from the stylist. It
        // fills 13:00 to 14:00 and the drop lands exactly on 13:00.
        scene.put(booking("ana-busy", onDay(12, 13, 0), 60, QStringLiteral("s-ana"), QStringLiteral("p-2")));
        scene.open();
        scene.scrollTo(10);
        dragAnaTo(scene, fridayColumn, 13, 0);
        QCOMPARE(scene.stored(QStringLiteral("ana"))->startAt, onDay(10, 10, 15));
        QCOMPARE(scene.message(), QStringLiteral("Estilista Ana ya tiene cita a esa hora"));
        QVERIFY(!scene.message().contains(QStringLiteral("Bad state")));
    }

    void aMovedConfirmationTurnsOrangeAgain() {
        CitasScene scene;
        fillDrops(scene);
        Appointment confirmed =
            booking("ana", onDay(10, 10, 15), 30, QStringLiteral("s-ana"), QStringLiteral("p-1"));
        confirmed.status = AppointmentStatus::confirmed;
        confirmed.clientConfirm = ClientConfirmStatus::confirmed;
        scene.put(confirmed);
        scene.open();
        QCOMPARE(appointmentStatusColor(*scene.body().blocksOf(wednesdayColumn).front().appointment),
                 QColor(0xFF4CAF50));
        scene.scrollTo(10);
        dragAnaTo(scene, fridayColumn, 14, 0);
        const Appointment moved = *scene.stored(QStringLiteral("ana"));
        QCOMPARE(moved.startAt, onDay(12, 14, 0));
        QCOMPARE(moved.clientConfirm, ClientConfirmStatus::none);
        const Appointment& shown = *scene.body().blocksOf(fridayColumn).front().appointment;
        // A confirmed status is green even without the client's answer, so orange means that the
        // move reset the status as well as clientConfirm.
        QCOMPARE(appointmentStatusColor(shown), QColor(0xFFFF9800));
        QVERIFY(appointmentSummary(scene.store(), shown).contains(QStringLiteral("Sin avisar")));
    }

    // The day comes from the cell and the time from the appointment. 16:45 lies off the half-hour
    // slots, so any snapping would show.
    void aMonthCellKeepsTheTimeOfDay() {
        CitasScene scene;
        scene.put(booking("late", onDay(10, 16, 45), 30));
        scene.open();
        scene.click(QStringLiteral("calendarView2"));
        MonthGrid& grid = scene.month();
        // Cells count from Monday 1 June, so an index is the day of the month less one.
        const int wednesday10 = 9;
        const int friday19 = 18;
        const QPoint press = grid.blocksOf(wednesday10).front().rect.topLeft().toPoint() + grabInside;
        dragOn(grid, press, grid.cellRect(friday19).center());
        QCOMPARE(scene.stored(QStringLiteral("late"))->startAt, onDay(19, 16, 45));
        QCOMPARE(scene.message(), rescheduled);
    }
};

// A Q_OBJECT class defined in a .cpp file needs moc's output included after it in that same file.
VELTO_TEST(CalendarDropsTest)
#include "tst_calendar_drops.moc"
