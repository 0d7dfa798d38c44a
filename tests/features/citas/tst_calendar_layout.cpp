/*
 * Checks the arithmetic and wording behind the calendar without moving a mouse: which appointments
 * fall on a day, where their blocks go, which colour they get, which slot a drop hits, and how
 * dates and titles are derived. Most cases call free functions on values built on the spot; the
 * summary case alone needs a CitasScene, since names are looked up in its store. For the layout,
 * appointments are first sorted into days and each day is then laid out as one column. The scale
 * is 72 px an hour, with half-hour slots numbered 0 to 47.
 */
#include "citas_scene.h"
#include "features/citas/appointment_look.h"
#include "features/citas/calendar_dates.h"
#include "features/citas/calendar_layout.h"
#include "support/grouped_test.h"

#include <QtTest>

using namespace velto;
using namespace velto::test;

namespace {

// The pointers lead into the caller's vector, so it must outlive them and must not grow meanwhile.
std::vector<const Appointment*> pointersTo(const std::vector<Appointment>& appointments) {
    std::vector<const Appointment*> pointers;
    for (const Appointment& appointment : appointments)
        pointers.push_back(&appointment);
    return pointers;
}

// Asks for a single day, so front() is that day's list. The blocks are read through their
// appointment pointers after byDay is gone, so keep the appointments in a named vector while using
// the result.
std::vector<PlacedBlock> columnOf(const std::vector<Appointment>& appointments, QDate day, double width) {
    const auto byDay = appointmentsByDay(pointersTo(appointments), day, 1);
    return layoutDayColumn(byDay.front(), day, width);
}

} // namespace

// Cases share no state. The tables list edge values, and the slot of the same name checks one row
// at a time.
class CalendarLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // The input is out of order and comes back sorted by start. a takes lane 0, b overlaps it and
    // takes lane 1, and c starts just as a ends, so lane 0 is free again: touching is not
    // overlapping.
    void overlapsTakeTheFirstFreeLaneAndShareTheWidth() {
        const std::vector<Appointment> appointments{booking("c", onDay(10, 11, 0), 30),
                                                    booking("a", onDay(10, 10, 0), 60),
                                                    booking("b", onDay(10, 10, 30), 30)};
        const double width = 300;
        const std::vector<PlacedBlock> blocks = columnOf(appointments, QDate(2026, 6, 10), width);
        QCOMPARE(blocks.size(), 3u);
        QStringList order;
        QList<int> lanes;
        for (const PlacedBlock& block : blocks) {
            order.append(block.appointment->id);
            lanes.append(block.lane);
            // With two lanes, (300 - 4) / 2 - 2 = 146 px each. c overlaps nothing and still gets
            // half the width, since it shares the lane count with the others.
            QCOMPARE(block.rect.width(), (width - 4) / 2 - 2);
            // Lane 0 begins at 2 and lane 1 at 148 + 2 = 150, which leaves 4 px between
            // neighbours.
            QCOMPARE(block.rect.left(), block.lane * (width - 4) / 2 + 2);
        }
        QCOMPARE(order, (QStringList{"a", "b", "c"}));
        QCOMPARE(lanes, (QList<int>{0, 1, 0}));
        QCOMPARE(blocks[0].rect.top(), 10 * 72.0);
        // A block is 2 px shorter than its time, so that blocks following each other stay apart.
        QCOMPARE(blocks[0].rect.height(), 72.0 - 2);
    }

    void aLoneAppointmentTakesTheWholeColumn() {
        const std::vector<Appointment> appointments{booking("a", onDay(10, 9, 0), 45)};
        const std::vector<PlacedBlock> blocks = columnOf(appointments, QDate(2026, 6, 10), 200);
        // One lane gives 200 - 4 - 2 = 194 px of width. 45 minutes are 54 px, less the gap of 2,
        // so 52.
        QCOMPARE(blocks.front().rect, QRectF(2, 9 * 72, 200 - 4 - 2, 45 * 72 / 60.0 - 2));
    }

    // A block is cut at midnight and appears on both days: 23:30 for an hour gives 30 minutes, 36
    // - 2 = 34 px, at 1692 on the first day and at 0 on the next. Five minutes would be 6 - 2 = 4
    // px, so the minimum height of 18 applies.
    void blockHeights_data() {
        QTest::addColumn<DateTime>("start");
        QTest::addColumn<std::optional<qint64>>("minutes");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("height");
        const QDate tenth(2026, 6, 10);
        const QDate eleventh(2026, 6, 11);
        QTest::newRow("23:30 for an hour, its own day")
            << onDay(10, 23, 30) << std::optional<qint64>(60) << tenth << 23.5 * 72 << 34.0;
        QTest::newRow("23:30 for an hour, the next day")
            << onDay(10, 23, 30) << std::optional<qint64>(60) << eleventh << 0.0 << 34.0;
        QTest::newRow("five minutes")
            << onDay(10, 8, 0) << std::optional<qint64>(5) << tenth << 8 * 72.0 << 18.0;
        QTest::newRow("no duration is half an hour")
            << onDay(10, 8, 0) << std::optional<qint64>() << tenth << 8 * 72.0 << 34.0;
    }
    void blockHeights() {
        QFETCH(DateTime, start);
        QFETCH(std::optional<qint64>, minutes);
        QFETCH(QDate, day);
        QFETCH(double, top);
        QFETCH(double, height);
        const std::vector<Appointment> appointments{booking("a", start, minutes)};
        const std::vector<PlacedBlock> blocks = columnOf(appointments, day, 200);
        // Every row's appointment touches the day asked for, so an empty column would be a failure
        // here and front() below would have nothing to read.
        QCOMPARE(blocks.size(), 1u);
        QCOMPARE(blocks.front().rect.top(), top);
        QCOMPARE(blocks.front().rect.height(), height);
    }

    // A day runs from midnight up to, but not including, the next midnight. 23:30 plus 30 minutes
    // ends exactly at 00:00 and stays out, while 23:45 plus 30 minutes reaches 00:15 and is in.
    void aDayHoldsWhatOverlapsItOnly() {
        const std::vector<Appointment> appointments{
            booking("ends-at-midnight", onDay(9, 23, 30), 30), booking("crosses", onDay(9, 23, 45), 30),
            booking("tenth", onDay(10, 0, 0), 30), booking("starts-at-midnight", onDay(11, 0, 0), 30)};
        const auto byDay = appointmentsByDay(pointersTo(appointments), QDate(2026, 6, 10), 1);
        QStringList ids;
        for (const Appointment* appointment : byDay.front())
            ids.append(appointment->id);
        QCOMPARE(ids, (QStringList{"crosses", "tenth"}));
    }

    // The rows fix an order of precedence: cancelled, no-show or declined gives grey first, then
    // charged or in progress gives blue, then a confirmation from either field gives green, and
    // what is left is orange. Reordering the checks would break the rows that combine two states.
    void statusColours_data() {
        QTest::addColumn<AppointmentStatus>("status");
        QTest::addColumn<ClientConfirmStatus>("confirm");
        QTest::addColumn<QColor>("colour");
        const QColor grey(0xFF9E9E9E), blue(0xFF2196F3), green(0xFF4CAF50), orange(0xFFFF9800);
        using S = AppointmentStatus;
        using C = ClientConfirmStatus;
        QTest::newRow("cancelled, even confirmed") << S::cancelled << C::confirmed << grey;
        QTest::newRow("no-show") << S::noShow << C::none << grey;
        QTest::newRow("declined by the client") << S::booked << C::declined << grey;
        QTest::newRow("declined wins over charged") << S::charged << C::declined << grey;
        QTest::newRow("charged") << S::charged << C::confirmed << blue;
        QTest::newRow("in progress") << S::inProgress << C::none << blue;
        QTest::newRow("client confirmed") << S::booked << C::confirmed << green;
        QTest::newRow("confirmed status") << S::confirmed << C::none << green;
        QTest::newRow("booked, WhatsApp sent") << S::booked << C::sent << orange;
        QTest::newRow("booked") << S::booked << C::none << orange;
    }
    void statusColours() {
        QFETCH(AppointmentStatus, status);
        QFETCH(ClientConfirmStatus, confirm);
        QFETCH(QColor, colour);
        Appointment appointment = booking("a", onDay(10, 9, 0), 30);
        appointment.status = status;
        appointment.clientConfirm = confirm;
        QCOMPARE(appointmentStatusColor(appointment), colour);
    }

    // A free slot rounds y / 36 to the nearest, a block rounds it down, and the result is held
    // within 0 to 47. So 1028 / 36 = 28.56 gives 29 or 28, 28.5 gives 29, and 1738 / 36 = 48.3
    // gives 47 instead of a slot on the next day.
    void dropSlots_data() {
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("overBlock");
        QTest::addColumn<int>("slot");
        QTest::newRow("20 px below 14:00 on a free slot rounds up") << 28 * 36.0 + 20 << false << 29;
        QTest::newRow("20 px below 14:00 over a block rounds down") << 28 * 36.0 + 20 << true << 28;
        QTest::newRow("exactly half rounds away from zero") << 28 * 36.0 + 18 << false << 29;
        QTest::newRow("just under half stays") << 28 * 36.0 + 17 << false << 28;
        QTest::newRow("above the column") << -50.0 << false << 0;
        QTest::newRow("past midnight") << 48 * 36.0 + 10 << true << 47;
    }
    void dropSlots() {
        QFETCH(double, y);
        QFETCH(bool, overBlock);
        QFETCH(int, slot);
        QCOMPARE(dropSlot(y, overBlock), slot);
    }

    // Slots are half hours from midnight: 19 * 30 = 570 minutes is 09:30, and 47, the last one, is
    // 23:30.
    void slotNineteenIsHalfPastNine() {
        QCOMPARE(slotStart(QDate(2026, 6, 10), 19), onDay(10, 9, 30));
        QCOMPARE(slotStart(QDate(2026, 6, 10), 47), onDay(10, 23, 30));
    }

    // A day step adds one day and a week step seven, which keeps the weekday. A month step goes to
    // the first of the month, so 31 January needs no counterpart in February, and the year changes
    // with it when stepping back to December.
    void navigation_data() {
        QTest::addColumn<QDate>("selected");
        QTest::addColumn<ReservationView>("view");
        QTest::addColumn<int>("step");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("week: Sunday 14 to Sunday 21")
            << QDate(2026, 6, 14) << ReservationView::week << 1 << QDate(2026, 6, 21);
        QTest::newRow("month: 31 January to 1 February")
            << QDate(2026, 1, 31) << ReservationView::month << 1 << QDate(2026, 2, 1);
        QTest::newRow("month back over the new year")
            << QDate(2026, 1, 31) << ReservationView::month << -1 << QDate(2025, 12, 1);
        QTest::newRow("day over the month's end")
            << QDate(2026, 6, 30) << ReservationView::day << 1 << QDate(2026, 7, 1);
    }
    void navigation() {
        QFETCH(QDate, selected);
        QFETCH(ReservationView, view);
        QFETCH(int, step);
        QFETCH(QDate, expected);
        QCOMPARE(navigatedDate(selected, view, step), expected);
    }

    // A Monday is its own week's start, so 8 June stays put while Sunday 14 goes back six days.
    // The day view begins at the chosen date itself.
    void theWeekStartsOnMondayAndTheGridOnTheMondayBeforeTheFirst() {
        QCOMPARE(firstShownDay(QDate(2026, 6, 14), ReservationView::week), QDate(2026, 6, 8));
        QCOMPARE(firstShownDay(QDate(2026, 6, 8), ReservationView::week), QDate(2026, 6, 8));
        QCOMPARE(firstShownDay(QDate(2026, 6, 14), ReservationView::day), QDate(2026, 6, 14));
        // June 2026 begins on a Monday, February 2026 on a Sunday.
        QCOMPARE(monthGridStart(QDate(2026, 6, 20)), QDate(2026, 6, 1));
        // 1 February 2026 is a Sunday, so the grid goes back six days, the furthest it can, to 26
        // January.
        QCOMPARE(monthGridStart(QDate(2026, 2, 20)), QDate(2026, 1, 26));
    }

    // Month names are lower case and weekdays are cut to three letters; the day number has no
    // leading zero.
    void spanishTitles() {
        QCOMPARE(monthTitle(QDate(2026, 12, 8)), QStringLiteral("diciembre de 2026"));
        QCOMPARE(dayHeading(QDate(2026, 6, 8)), QStringLiteral("lun 8"));
        QCOMPARE(dayHeading(QDate(2026, 6, 14)), QStringLiteral("dom 14"));
    }

    void theSummaryNamesWhoWhatWhereAndTheConfirmation() {
        CitasScene scene;
        scene.put(stylist("s-ana", "Ana"));
        scene.put(chair("p-1", "Sillón 1"));
        scene.put(CatalogItem("svc-corte", "SKU-1", "Corte", ItemKind::service, 250, BusinessKind::salon));
        Customer customer;
        customer.id = QStringLiteral("c-1");
        customer.name = QStringLiteral("Lucía");
        scene.put(customer);
        // The page is not opened in this case, so the scene is reloaded before names are read
        // through the store.
        scene.reload();
        Appointment full = booking("a", onDay(10, 9, 0), 45, QStringLiteral("s-ana"), QStringLiteral("p-1"));
        full.customerId = QStringLiteral("c-1");
        full.clientConfirm = ClientConfirmStatus::sent;
        // Neither id is in the store: the text gives the number of extras and does not look up
        // their names.
        full.extraServiceIds = {QStringLiteral("x-1"), QStringLiteral("x-2")};
        QCOMPARE(appointmentSummary(scene.store(), full),
                 QStringLiteral(
                     "09:00–09:45 · Lucía\nCorte\nAna · Sillón 1\nWhatsApp enviado\n✦ 2 servicios extra"));
        QCOMPARE(compactAppointmentText(scene.store(), full), QStringLiteral("09:00 ✦ Lucía"));

        // Each missing part has its own wording. No duration reads as half an hour, 09:00 to
        // 09:30, like the height of its block, and a service id that the store does not know
        // becomes Servicio.
        Appointment bare = booking("b", onDay(10, 9, 0), std::nullopt);
        bare.serviceItemId = QStringLiteral("gone");
        QCOMPARE(appointmentSummary(scene.store(), bare),
                 QStringLiteral("09:00–09:30 · Sin cliente\nServicio\nSin asignar · Sin sillón\nSin avisar"));
        // Without a customer the compact text says Reserva, where the summary says Sin cliente.
        QCOMPARE(compactAppointmentText(scene.store(), bare), QStringLiteral("09:00 Reserva"));
    }
};

// The last include brings in moc's code for the class above, so it has to come after it.
VELTO_TEST(CalendarLayoutTest)
#include "tst_calendar_layout.moc"
