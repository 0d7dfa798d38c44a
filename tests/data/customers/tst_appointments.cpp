/*
 * Tests how the store keeps a salon's agenda, from booking an appointment to charging it at the
 * till. A scene writes staff, places, appointments and other records into a fixture, then starts
 * the store over them. A test calls the store and compares its refusals, labels, lists or ticket
 * with what is expected, and often reads the record back from the fixture, so that what was saved
 * is checked apart from the object in hand. Records the store must find at start-up have to be put
 * before the start, since linking old appointments by name happens then. The times hang on one
 * fixed local day, which keeps the expected texts and free starts stable.
 */
#include "core/clock.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::idsOf;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

// The expected WhatsApp texts spell this date out as "5 mar 2026", so changing it means changing
// them as well.
const QDate day(2026, 3, 5);

DateTime at(int hour, int minute) {
    return DateTime::local(day.year(), day.month(), day.day(), hour, minute);
}

// An empty duration stays unset in the record, and the tests below expect the store to count it as
// 30 minutes. The service id is "corte" in each appointment made here, but that item exists just
// in the scenes that put it, so elsewhere the id points at nothing.
Appointment appointment(const QString& id, const DateTime& start, std::optional<qint64> minutes,
                        std::optional<QString> staffId, std::optional<QString> placeId) {
    Appointment made;
    made.id = id;
    made.startAt = start;
    made.serviceItemId = QStringLiteral("corte");
    made.durationMinutes = minutes;
    made.staffId = std::move(staffId);
    made.placeId = std::move(placeId);
    return made;
}

StaffMember member(const QString& id, const QString& name, bool active = true) {
    StaffMember made;
    made.id = id;
    made.name = name;
    made.active = active;
    return made;
}

ServicePlace place(const QString& id, const QString& name, PlaceKind kind = PlaceKind::station,
                   bool active = true) {
    ServicePlace made;
    made.id = id;
    made.name = name;
    made.kind = kind;
    made.active = active;
    return made;
}

CatalogItem service(const QString& id, const QString& name, double price) {
    return CatalogItem(id, "SKU-" + id, name, ItemKind::service, price, BusinessKind::salon);
}

// Drops the date, so two starts at the same hour on different days look alike here. A caller that
// cares about the day has to check it separately.
QStringList times(const std::vector<DateTime>& starts) {
    QStringList texts;
    for (const DateTime& start : starts)
        texts.append(start.qDateTime().toString(QStringLiteral("HH:mm")));
    return texts;
}

// Every half hour of the day from 00:00 whose appointment of that length ends by midnight, less some.
QStringList halfHoursBut(qint64 minutes, const QStringList& taken) {
    QStringList texts;
    // The bound counts the end of the appointment, and an end at midnight exactly still fits. For
    // 60 minutes the last start is 1380, or 23:00, because 1380 + 60 = 1440; for 1440 minutes just
    // 00:00 is left, and for 1441 the list is empty.
    for (int start = 0; start + minutes <= 24 * 60; start += 30) {
        const QString text = QTime(start / 60, start % 60).toString(QStringLiteral("HH:mm"));
        if (!taken.contains(text))
            texts.append(text);
    }
    return texts;
}

// A salon with Ana and Beto on the staff and two chairs, over the records put before the start;
// an administrator at the till.
struct AgendaScene {
    StoreFixture fixture;

    AgendaScene() {
        put(member("s-ana", "Ana"));
        put(member("s-beto", "Beto"));
        put(place("p-1", "Sillón 1"));
        put(place("p-2", "Sillón 2"));
    }
    // Call this after the records are put. It signs in an administrator, whom saving staff and
    // places requires, and sets the salon kind, on which the places offered depend. The outbox is
    // cleared last, so whatever a test finds there later was queued by the test's own calls and
    // not by this setup.
    TestStore& start() {
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        store.setBusinessKind(BusinessKind::salon);
        fixture.clearOutbox();
        return store;
    }
    void put(const StaffMember& record) const { fixture.put("staff", record.id, record.toMap()); }
    void put(const ServicePlace& record) const { fixture.put("places", record.id, record.toMap()); }
    void put(const Appointment& record) const { fixture.put("appointments", record.id, record.toMap()); }
    void put(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }
    void put(const Customer& record) const { fixture.put("customers", record.id, record.toMap()); }
    // Reads the record from the fixture and not from the store's lists, so a change made just in
    // memory does not pass for a saved one. Gives nullopt when no such record was written.
    std::optional<Appointment> stored(const QString& id) const {
        const auto map = fixture.get("appointments", id);
        return map ? std::optional(Appointment::fromMap(*map)) : std::nullopt;
    }
    // Tests use this to show that a save or a start-up left nothing queued in the outbox.
    bool outboxIsEmpty() const {
        return fixture.storeRef(QStringLiteral("outbox")).find(*fixture.data.db).empty();
    }
};

} // namespace

class AppointmentsTest : public QObject {
    Q_OBJECT

private slots:
    // --- Clashes: half-open spans that share a staff member or a place.

    void aBookingClashesOnlyWhenItOverlapsAndSharesSomething_data() {
        QTest::addColumn<DateTime>("start");
        QTest::addColumn<std::optional<qint64>>("minutes");
        QTest::addColumn<std::optional<QString>>("staffId");
        QTest::addColumn<std::optional<QString>>("placeId");
        QTest::addColumn<AppointmentStatus>("otherStatus");
        // The exact refusal expected; an empty text means that the booking is accepted and saved.
        QTest::addColumn<QString>("clash");
        const QString anaBusy = QStringLiteral("Estilista Ana ya tiene cita a esa hora");
        const QString chairBusy = QStringLiteral("Sillón 1 ya está ocupado a esa hora");
        const std::optional<QString> ana = QStringLiteral("s-ana");
        const std::optional<QString> beto = QStringLiteral("s-beto");
        const std::optional<QString> chair1 = QStringLiteral("p-1");
        const std::optional<QString> chair2 = QStringLiteral("p-2");
        const std::optional<QString> none;
        const std::optional<qint64> half = 30;
        const std::optional<qint64> hour = 60;
        const auto booked = AppointmentStatus::booked;
        // The other appointment: Ana in chair 1 from 10:00 to 10:45.

        QTest::newRow("ends as the other starts") << at(9, 30) << half << ana << chair1 << booked << "";
        // The booking runs from 10:45 to 11:15. It touches the other's end without overlapping it,
        // so the same stylist and chair are free.
        QTest::newRow("starts as the other ends, 30 minutes by default")
            << at(10, 45) << std::optional<qint64>() << ana << chair1 << booked << "";
        // From 10:30 to 11:00 the two overlap for 15 minutes, and sharing the stylist is enough
        // although the chair differs.
        QTest::newRow("starts inside it") << at(10, 30) << half << ana << chair2 << booked << anaBusy;
        // From 09:30 to 10:30 it covers the first 30 of the other's 45 minutes. The booking has no
        // place, so the clash comes from the stylist alone.
        QTest::newRow("holds it inside") << at(9, 30) << hour << ana << none << booked << anaBusy;
        QTest::newRow("the same chair, another stylist")
            << at(10, 0) << half << beto << chair1 << booked << chairBusy;
        // Both are shared here, yet one message comes back, the one about the stylist.
        QTest::newRow("the stylist is named before the chair")
            << at(10, 0) << half << ana << chair1 << booked << anaBusy;
        QTest::newRow("sharing neither") << at(10, 0) << half << beto << chair2 << booked << "";
        // Unset ids match nothing, so a booking with neither can overlap any hour of this other
        // one.
        QTest::newRow("without staff and place") << at(10, 0) << half << none << none << booked << "";
        QTest::newRow("the other confirmed")
            << at(10, 0) << half << ana << none << AppointmentStatus::confirmed << anaBusy;
        QTest::newRow("the other in progress")
            << at(10, 0) << half << none << chair1 << AppointmentStatus::inProgress << chairBusy;
        // Cancelled, no-show and charged appointments no longer hold their time. These three rows
        // overlap and share both stylist and chair, so the status is what lets the booking
        // through.
        QTest::newRow("the other cancelled")
            << at(10, 0) << half << ana << chair1 << AppointmentStatus::cancelled << "";
        QTest::newRow("the other a no-show")
            << at(10, 0) << half << ana << chair1 << AppointmentStatus::noShow << "";
        QTest::newRow("the other charged")
            << at(10, 0) << half << ana << chair1 << AppointmentStatus::charged << "";
    }
    void aBookingClashesOnlyWhenItOverlapsAndSharesSomething() {
        QFETCH(DateTime, start);
        QFETCH(std::optional<qint64>, minutes);
        QFETCH(std::optional<QString>, staffId);
        QFETCH(std::optional<QString>, placeId);
        QFETCH(AppointmentStatus, otherStatus);
        QFETCH(QString, clash);
        AgendaScene scene;
        Appointment other = appointment("other", at(10, 0), 45, "s-ana", "p-1");
        other.status = otherStatus;
        scene.put(other);
        TestStore& store = scene.start();
        Appointment booking = appointment("new", start, minutes, staffId, placeId);

        // The same rule is seen from both sides: the question returns the text, and the save is
        // refused with that very text. No conflict is nullopt, turned into an empty string here to
        // compare with the empty refusal of a save that went through.
        QCOMPARE(store.appointmentConflict(booking).value_or(QString()), clash);
        QCOMPARE(refusal([&] { store.saveAppointment(booking); }), clash);
        // A refused save must leave no record behind.
        QCOMPARE(scene.stored("new").has_value(), clash.isEmpty());
    }

    void aBookingIsNotCheckedAgainstItself() {
        AgendaScene scene;
        scene.put(appointment("a1", at(10, 0), 30, "s-ana", "p-1"));
        TestStore& store = scene.start();
        // The new span, 10:15 to 10:45, overlaps the stored one, 10:00 to 10:30, with the same
        // stylist and chair. If the check did not skip the record with the same id, a booking
        // could not be moved by less than its own length.
        Appointment same = appointment("a1", at(10, 15), 30, "s-ana", "p-1");
        store.saveAppointment(same);
        QCOMPARE(scene.stored("a1")->startAt, at(10, 15));
    }

    void aBookingThatNoLongerTakesTimeIsSavedOverAClash_data() {
        QTest::addColumn<AppointmentStatus>("status");
        QTest::newRow("cancelled") << AppointmentStatus::cancelled;
        QTest::newRow("no-show") << AppointmentStatus::noShow;
        QTest::newRow("charged") << AppointmentStatus::charged;
    }
    void aBookingThatNoLongerTakesTimeIsSavedOverAClash() {
        QFETCH(AppointmentStatus, status);
        AgendaScene scene;
        scene.put(appointment("other", at(10, 0), 30, "s-ana", "p-1"));
        TestStore& store = scene.start();
        // Same time, stylist and chair as the booked one, so with the status booked this would be
        // refused. Here it is the status of the booking being saved that lifts the check, where
        // the earlier test changed the status of the other appointment.
        Appointment booking = appointment("new", at(10, 0), 30, "s-ana", "p-1");
        booking.status = status;
        store.saveAppointment(booking);
        QCOMPARE(scene.stored("new")->status, status);
    }

    // --- Free starts of a day, every 30 minutes.

    void theFreeStartsOfADay_data() {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<std::optional<QString>>("staffId");
        QTest::addColumn<AppointmentStatus>("otherStatus");
        QTest::addColumn<QStringList>("starts");
        const std::optional<QString> ana = QStringLiteral("s-ana");
        const auto booked = AppointmentStatus::booked;
        // The other appointment: Ana from 10:00 to 10:45.

        QTest::newRow("an hour on a day without Ana's booking")
            << qint64(60) << std::optional<QString>(QStringLiteral("s-beto")) << booked
            << halfHoursBut(60, {});
        // 09:30 stays because it ends at 10:00 sharp. 10:30 goes because Ana is busy until 10:45,
        // so the next start on the half-hour grid is 11:00.
        QTest::newRow("half an hour around Ana's booking")
            << qint64(30) << ana << booked << halfHoursBut(30, {"10:00", "10:30"});
        // With an hour, 09:30 is lost too, since it would end at 10:30; 09:00 ends at 10:00 and
        // stays.
        QTest::newRow("an hour around Ana's booking")
            << qint64(60) << ana << booked << halfHoursBut(60, {"09:30", "10:00", "10:30"});
        QTest::newRow("a cancelled booking frees the time")
            << qint64(60) << ana << AppointmentStatus::cancelled << halfHoursBut(60, {});
        // Ana's booking has to be cancelled for this row: any booked minute would block the single
        // start that 1440 minutes allow.
        QTest::newRow("the whole day fits once")
            << qint64(24 * 60) << ana << AppointmentStatus::cancelled << QStringList{"00:00"};
        // One minute more than the day gives an empty list and not an error.
        QTest::newRow("longer than the day") << qint64(24 * 60 + 1) << ana << booked << QStringList();
    }
    void theFreeStartsOfADay() {
        QFETCH(qint64, minutes);
        QFETCH(std::optional<QString>, staffId);
        QFETCH(AppointmentStatus, otherStatus);
        QFETCH(QStringList, starts);
        AgendaScene scene;
        Appointment other = appointment("other", at(10, 0), 45, "s-ana", std::nullopt);
        other.status = otherStatus;
        scene.put(other);
        // A booking of Ana's at the same hour on the next day must not remove 10:00 from the day
        // asked for.
        scene.put(appointment("next day", at(10, 0).addDays(1), 30, "s-ana", std::nullopt));
        TestStore& store = scene.start();

        // The 15:00 of the appointment passed in does not limit the answer, which starts from
        // 00:00 of the day given as second argument. What matters from it here is its length and
        // its stylist.
        const auto free =
            store.availableAppointmentStarts(appointment("new", at(15, 0), minutes, staffId, {}), day);
        QCOMPARE(times(free), starts);
        // The row longer than the day gives no starts, and front() on an empty vector is
        // undefined.
        if (!free.empty())
            QCOMPARE(free.front().date(), day);
    }

    void anEmptyDayOffersFortySevenHourLongStarts() {
        AgendaScene scene;
        TestStore& store = scene.start();
        const auto free = store.availableAppointmentStarts(appointment("new", at(15, 0), 60, {}, {}), day);
        // Half-hour steps from 00:00 to 23:00 are 46 steps, so 47 starts. 23:30 is out because the
        // hour would end after midnight.
        QCOMPARE(free.size(), size_t(47));
        QCOMPARE(free.front(), at(0, 0));
        QCOMPARE(free.back(), at(23, 0));
    }

    void aDurationOfZeroOrLessIsRefused_data() {
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("negative") << qint64(-30);
    }
    void aDurationOfZeroOrLessIsRefused() {
        QFETCH(qint64, minutes);
        AgendaScene scene;
        TestStore& store = scene.start();
        Appointment booking = appointment("new", at(10, 0), minutes, "s-ana", {});

        // An explicit zero or negative length is refused and not replaced by the default of 30
        // minutes, which stands in just for an unset one.
        QCOMPARE(refusal([&] { store.saveAppointment(booking); }),
                 QStringLiteral("La duración debe ser mayor a cero"));
        QVERIFY(!scene.stored("new"));
        // The search for free starts rejects the same length in another way, with an ArgumentError
        // and its own text. The catch names that type, so any other exception fails the test.
        try {
            store.availableAppointmentStarts(booking, day);
            QFAIL("no argument error");
        } catch (const ArgumentError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Duración y paso deben ser positivos"));
        }
    }

    // --- Saving: a moved booking loses the client's confirmation.

    void aMovedBookingIsNoLongerConfirmed_data() {
        // Each row carries the edit itself as a function, applied to a copy of the confirmed
        // booking. QFETCH needs the exact type of the column, hence the lambdas wrapped in
        // std::function.
        QTest::addColumn<std::function<void(Appointment&)>>("change");
        QTest::addColumn<bool>("moved");
        QTest::newRow("half an hour later") << std::function<void(Appointment&)>([](Appointment& a) {
            a.startAt = a.startAt.addSeconds(1800);
        }) << true;
        QTest::newRow("another stylist")
            << std::function<void(Appointment&)>([](Appointment& a) { a.staffId = "s-beto"; }) << true;
        QTest::newRow("another chair")
            << std::function<void(Appointment&)>([](Appointment& a) { a.placeId = "p-2"; }) << true;
        // An unset duration already counts as 30 minutes, so the span stays the same, yet filling
        // it in counts as a move and drops the confirmation. The comparison is of the field and
        // not of the resulting end time.
        QTest::newRow("the default duration given")
            << std::function<void(Appointment&)>([](Appointment& a) { a.durationMinutes = 30; }) << true;
        QTest::newRow("new notes only")
            << std::function<void(Appointment&)>([](Appointment& a) { a.notes = "Trae foto"; }) << false;
    }
    void aMovedBookingIsNoLongerConfirmed() {
        QFETCH(std::function<void(Appointment&)>, change);
        QFETCH(bool, moved);
        AgendaScene scene;
        // The duration is left unset so that the row that fills in 30 minutes changes something.
        Appointment confirmed = appointment("a1", at(10, 0), std::nullopt, "s-ana", "p-1");
        confirmed.status = AppointmentStatus::confirmed;
        confirmed.clientConfirm = ClientConfirmStatus::confirmed;
        // A sent time is set beforehand so that the test can see it cleared by a move and kept by
        // an edit of the notes.
        confirmed.whatsappSentAt = at(8, 0);
        scene.put(confirmed);
        TestStore& store = scene.start();
        Appointment edited = confirmed;
        change(edited);
        store.saveAppointment(edited);

        const Appointment stored = *scene.stored("a1");
        QCOMPARE(stored.status, moved ? AppointmentStatus::booked : AppointmentStatus::confirmed);
        QCOMPARE(stored.clientConfirm, moved ? ClientConfirmStatus::none : ClientConfirmStatus::confirmed);
        QCOMPARE(stored.whatsappSentAt.has_value(), !moved);
        // The save changes the object it is given, so the caller holds the new status without
        // reading the record again.
        QCOMPARE(edited.status, stored.status);
    }

    void aSavedBookingRemembersTheLiveNames() {
        AgendaScene scene;
        TestStore& store = scene.start();
        Appointment booking = appointment("a1", at(10, 0), 30, "s-ana", "p-2");
        // Both names differ from those of the records that the ids point to. The save must replace
        // them with "Ana" and "Sillón 2".
        booking.staffName = "Anita";
        booking.room = "Sillón viejo";
        store.saveAppointment(booking);
        // These ids match no staff member or place, and the booking is still saved. The name it
        // carried, "Carla", is kept, and the room stays empty because it carried none.
        Appointment unknown = appointment("a2", at(12, 0), 30, "s-gone", "p-gone");
        unknown.staffName = "Carla";
        store.saveAppointment(unknown);

        // Compares with the booking as it is after the save, names included, so this holds just
        // because the save wrote them into the caller's object too.
        QCOMPARE(scene.fixture.get("appointments", "a1").value(), booking.toMap());
        QCOMPARE(booking.staffName, std::optional<QString>("Ana"));
        QCOMPARE(booking.room, std::optional<QString>("Sillón 2"));
        QCOMPARE(scene.stored("a2")->staffName, std::optional<QString>("Carla"));
        QVERIFY(!scene.stored("a2")->room);
        QCOMPARE(store.lists().appointments.size(), size_t(2));
        QVERIFY(scene.outboxIsEmpty());
    }

    void theClientsAnswerIsRecorded() {
        AgendaScene scene;
        scene.put(appointment("a1", at(10, 0), 30, "s-ana", "p-1"));
        TestStore& store = scene.start();
        // Fixes the clock while this object lives, so that the time of sending can be compared
        // exactly with 08:15.
        const ScopedNow fixed(at(8, 15));
        Appointment booking = store.lists().appointments.front();
        store.markWhatsAppSent(booking);
        // Sending the message sets the client's answer to sent and stamps the time, but leaves the
        // appointment booked. The record is read again so that the next step starts from what was
        // saved.
        Appointment sent = *scene.stored("a1");
        QCOMPARE(sent.clientConfirm, ClientConfirmStatus::sent);
        QCOMPARE(sent.whatsappSentAt, std::optional(at(8, 15)));
        QCOMPARE(sent.status, AppointmentStatus::booked);

        // Confirming moves both the client's answer and the appointment's own status, and must
        // keep the time of sending from the step before.
        store.markClientConfirmed(sent);
        const Appointment confirmed = *scene.stored("a1");
        QCOMPARE(confirmed.clientConfirm, ClientConfirmStatus::confirmed);
        QCOMPARE(confirmed.status, AppointmentStatus::confirmed);
        QCOMPARE(confirmed.whatsappSentAt, std::optional(at(8, 15)));
        // The store's list has to follow the saved record, or the agenda would go on showing the
        // old status.
        QCOMPARE(store.lists().appointments.front().status, AppointmentStatus::confirmed);
        QVERIFY(scene.outboxIsEmpty());
    }

    // --- The WhatsApp text that holds a booking.

    void theHoldTextNamesEveryPart() {
        AgendaScene scene;
        scene.put(service("corte", "Corte de dama", 250));
        Customer customer;
        customer.id = "c1";
        customer.name = "Lucía Ramos";
        scene.put(customer);
        TestStore& store = scene.start();
        store.setBusinessName("Estética Luna");
        Appointment booking = appointment("a1", at(16, 30), 45, "s-beto", "p-2");
        booking.customerId = "c1";

        // The booking holds ids, so the names of client, service, stylist and chair come from the
        // records put above. The text is compared whole: spacing, dashes and date format are part
        // of what is checked.
        QCOMPARE(
            store.holdWhatsAppText(booking),
            QStringLiteral("Hola Lucía Ramos, apartamos tu cita 5 mar 2026 16:30 \u2014 Corte de dama con "
                           "Beto en Sillón 2. Duración 45 min. ¿Me confirmas por este WhatsApp? \u2014 "
                           "Estética Luna"));
    }

    void theHoldTextFallsBackForEveryMissingPart() {
        AgendaScene scene;
        TestStore& store = scene.start();
        Appointment bare = appointment("a1", at(9, 0), std::nullopt, {}, {});
        // An id without an item, which makes the text say "servicio" in place of a name.
        bare.serviceItemId = "gone";

        // A missing client leaves the name empty, hence the space before the comma. The unset
        // length reads as 30 min, and no business name was set, so "Mi negocio" closes the text.
        QCOMPARE(store.holdWhatsAppText(bare),
                 QStringLiteral(
                     "Hola , apartamos tu cita 5 mar 2026 09:00 \u2014 servicio con Sin asignar en "
                     "Sin sillón. Duración 30 min. ¿Me confirmas por este WhatsApp? \u2014 Mi negocio"));
        // With no ids to look up, the names kept in the appointment come before the "Sin asignar"
        // and "Sin sillón" fallbacks.
        Appointment remembered = bare;
        remembered.staffName = "Carla";
        remembered.room = "Cabina azul";
        QCOMPARE(store.staffLabel(remembered), QStringLiteral("Carla"));
        QCOMPARE(store.placeLabel(remembered), QStringLiteral("Cabina azul"));
    }

    // --- Lookups.

    void appointmentsByDayAndByCustomer() {
        AgendaScene scene;
        // Runs past midnight, to 00:30 of the next day, and belongs to the day on which it starts.
        Appointment late = appointment("late", at(23, 30), 60, {}, {});
        late.customerId = "c1";
        Appointment early = appointment("early", at(0, 0), 30, {}, {});
        early.customerId = "c1";
        // Starts a minute before the day and runs until 00:29 of it, but is not listed for that
        // day, since the start decides.
        Appointment before = appointment("before", at(23, 59).addDays(-1), 30, {}, {});
        before.customerId = "c1";
        Appointment someoneElse = appointment("else", at(12, 0), 30, {}, {});
        someoneElse.customerId = "c2";
        for (const Appointment& each : {late, early, before, someoneElse})
            scene.put(each);
        TestStore& store = scene.start();

        // A day reads from the earliest start on, a customer's history from the latest back. The
        // records are put in another order, so neither result can come from the order of writing.
        QCOMPARE(idsOf(store.appointmentsOn(day)), QStringList({"early", "else", "late"}));
        QCOMPARE(idsOf(store.appointmentsForCustomer("c1")), QStringList({"late", "early", "before"}));
    }

    void onlyActiveStaffAndOfferedPlacesAreOffered() {
        AgendaScene scene;
        scene.put(member("s-off", "Carla", false));
        scene.put(place("p-off", "Sillón 3", PlaceKind::station, false));
        scene.put(place("p-room", "Consultorio A", PlaceKind::consultorio));
        TestStore& store = scene.start();

        QCOMPARE(idsOf(store.activeStaff()), QStringList({"s-ana", "s-beto"}));
        // The salon offers its stations: the inactive chair is left out, and so is the active
        // consultorio, which belongs to another kind of business.
        QCOMPARE(idsOf(store.activePlaces()), QStringList({"p-1", "p-2"}));
        // A lookup by id still finds an inactive member, so older appointments can show the name.
        QCOMPARE(store.staffById("s-off")->name, QStringLiteral("Carla"));
        QVERIFY(!store.staffById(std::nullopt));
        QVERIFY(!store.placeById(QStringLiteral("nowhere")));

        // What is offered follows the kind of business at the time of the call, without a restart:
        // none for retail, the consultorio for a clinic.
        store.setBusinessKind(BusinessKind::retail);
        QVERIFY(store.activePlaces().empty());
        store.setBusinessKind(BusinessKind::clinic);
        QCOMPARE(idsOf(store.activePlaces()), QStringList({"p-room"}));
    }

    // --- Staff and places.

    void onlyAnAdministratorKeepsStaffAndPlaces_data() {
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("administrator") << std::optional(UserRole::admin) << true;
        QTest::newRow("cashier") << std::optional(UserRole::cashier) << false;
        QTest::newRow("kiosk") << std::optional(UserRole::kiosk) << false;
        QTest::newRow("warehouse") << std::optional(UserRole::wms) << false;
        QTest::newRow("nobody signed in") << std::optional<UserRole>() << false;
    }
    void onlyAnAdministratorKeepsStaffAndPlaces() {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(bool, allowed);
        AgendaScene scene;
        TestStore& store = scene.start();
        // start() has already signed in an administrator, so the row's role has to replace it, and
        // an empty role has to sign that user out.
        if (role)
            store.signIn(*role);
        else
            store.setCurrentUser(std::nullopt);
        StaffMember carla = member("s-carla", "Carla");
        carla.title = "Colorista";
        carla.userId = "u-7";
        ServicePlace cabin = place("p-cabin", "Cabina", PlaceKind::station, false);
        cabin.address = "Sucursal Centro";

        // An allowed save gives an empty refusal. Staff and places are refused with different
        // texts, so both are compared.
        QCOMPARE(refusal([&] { store.saveStaff(carla); }),
                 allowed ? QString() : QStringLiteral("Solo el administrador puede editar el equipo"));
        QCOMPARE(refusal([&] { store.savePlace(cabin); }),
                 allowed ? QString() : QStringLiteral("Solo el administrador puede editar los espacios"));
        // Compares the whole record, so the title, the user id and the address must survive the
        // save; after a refusal there must be no record at all.
        QCOMPARE(scene.fixture.get("staff", "s-carla"),
                 allowed ? std::optional(carla.toMap()) : std::nullopt);
        QCOMPARE(scene.fixture.get("places", "p-cabin"),
                 allowed ? std::optional(cabin.toMap()) : std::nullopt);
        // The scene starts with two of each. An inactive place such as this cabin still counts in
        // the full list, although it is not offered.
        QCOMPARE(store.lists().staff.size(), size_t(allowed ? 3 : 2));
        QCOMPARE(store.lists().places.size(), size_t(allowed ? 3 : 2));
        QVERIFY(scene.outboxIsEmpty());
    }

    // --- Older appointments linked to staff and places by name.

    void legacyAppointmentsAreLinkedByNameAtStartUp() {
        AgendaScene scene;
        // A second member whose name equals Ana's but for case, to settle which of them an old
        // name is linked to.
        scene.put(member("s-ana-upper", "ANA"));
        // Names in lower case and no ids: the match must ignore case, accented letters included,
        // to reach "Sillón 2".
        Appointment byName = appointment("legacy", at(9, 0), 30, {}, {});
        byName.staffName = "ana";
        byName.room = "sillón 2";
        // The id says Beto and the name says Ana. An id that is already there wins, so this record
        // must come out unchanged.
        Appointment linked = appointment("linked", at(11, 0), 30, "s-beto", {});
        linked.staffName = "Ana";
        Appointment unknown = appointment("unknown", at(12, 0), 30, {}, {});
        unknown.staffName = "Carla";
        unknown.room = "Sillón 9";
        for (const Appointment& each : {byName, linked, unknown})
            scene.put(each);
        TestStore& store = scene.start();
        QCOMPARE(idsOf(store.lists().staff), QStringList({"s-ana-upper", "s-ana", "s-beto"}));

        const Appointment legacy = *scene.stored("legacy");
        // "ANA" sorts before "Ana": the later of the two names that match wins.
        QCOMPARE(legacy.staffId, std::optional<QString>("s-ana"));
        QCOMPARE(legacy.placeId, std::optional<QString>("p-2"));
        // The legacy appointment starts at 09:00, the earliest of the three, so it is first in the
        // list. The link must show in memory as well as in the saved record.
        QCOMPARE(store.lists().appointments.front().staffId, std::optional<QString>("s-ana"));
        QCOMPARE(scene.fixture.get("appointments", "linked"), std::optional(linked.toMap()));
        // A name that matches nobody leaves the record as it was, without an id and with its text
        // kept.
        QCOMPARE(scene.fixture.get("appointments", "unknown"), std::optional(unknown.toMap()));
        QVERIFY(scene.outboxIsEmpty());
    }

    void aCleanStartLinksNothing() {
        AgendaScene scene;
        // The setting must be there before the start, because linking happens at start-up. Ana is
        // on the staff, so without it this name would be linked as in the test above.
        scene.fixture.putSetting("catalog_clean_start", "1");
        Appointment byName = appointment("legacy", at(9, 0), 30, {}, {});
        byName.staffName = "Ana";
        scene.put(byName);
        scene.start();
        QCOMPARE(scene.fixture.get("appointments", "legacy"), std::optional(byName.toMap()));
    }

    // --- Charging at the till.

    void aChargedAppointmentLoadsItsServicesAndKeepsTheTicketsSettings() {
        AgendaScene scene;
        scene.put(service("corte", "Corte de dama", 250));
        scene.put(service("lavado", "Lavado", 80));
        Customer customer;
        customer.id = "c1";
        customer.name = "Lucía Ramos";
        scene.put(customer);
        TestStore& store = scene.start();
        // Fills the ticket with leftovers of earlier work, to tell what a charge keeps from what
        // it clears. The currency, the exchange book and the loyalty redemption stay; the manual
        // discount and the quote go.
        store.ticket().ticketCurrency = MoneyCurrency::usd;
        store.ticket().ticketSourceCurrency = MoneyCurrency::usd;
        store.ticket().ticketFxBook = FxBook::dof;
        store.ticket().loyaltyRedeem = 30;
        store.ticket().cartManualDiscountMxn = 12;
        Quote previous;
        previous.id = "q-old";
        store.ticket().ticketQuote = previous;
        Appointment booking = appointment("a1", at(10, 0), 45, "s-ana", "p-1");
        booking.customerId = "c1";
        // "corte" is already the main service and is not charged twice, "gone" has no item and is
        // skipped, and "lavado" appears twice and becomes one line with quantity 2. The cart thus
        // has two lines.
        booking.extraServiceIds = {"lavado", "corte", "gone", "lavado"};
        store.chargeAppointment(booking);

        const OpenTicket& ticket = store.state().ticket;
        QCOMPARE(ticket.cart.size(), size_t(2));
        QCOMPARE(ticket.cart[0].item.id, QStringLiteral("corte"));
        QCOMPARE(ticket.cart[0].qty, 1.0);
        QCOMPARE(ticket.cart[1].item.id, QStringLiteral("lavado"));
        QCOMPARE(ticket.cart[1].qty, 2.0);
        QCOMPARE(ticket.ticketAppointment->id, QStringLiteral("a1"));
        QVERIFY(!ticket.ticketQuote);
        QVERIFY(!ticket.ticketOpportunity);
        QCOMPARE(ticket.ticketCustomer->id, QStringLiteral("c1"));
        QCOMPARE(ticket.ticketCurrency, MoneyCurrency::usd);
        QCOMPARE(ticket.ticketFxBook, FxBook::dof);
        QCOMPARE(ticket.loyaltyRedeem, qint64(30));
        QCOMPARE(ticket.cartManualDiscountMxn, 0.0);
        // Charging also takes the user to the till section.
        QCOMPARE(store.state().section, VeltoSection::caja);
    }
    void anAppointmentOfAnOpportunityBringsItsLinesAndTheOtherExtras() {
        AgendaScene scene;
        scene.put(service("corte", "Corte de dama", 250));
        scene.put(service("lavado", "Lavado", 80));
        scene.put(service("tinte", "Tinte", 600));
        Customer customer;
        customer.id = "c1";
        customer.name = "Lucía Ramos";
        scene.put(customer);
        SalesOpportunity deal;
        deal.id = "op1";
        deal.customerId = "c1";
        deal.title = "Novia";
        deal.createdAt = at(9, 0);
        deal.stageId = "proposal";
        QuoteLine agreed;
        agreed.itemId = "tinte";
        agreed.name = "Tinte";
        agreed.qty = 1;
        // Agreed below the catalog's 600, so the price in the cart shows which of the two was
        // used.
        agreed.unitPrice = 500;
        deal.lines = {agreed};
        scene.fixture.put("sales_opportunities", deal.id, deal.toMap());
        TestStore& store = scene.start();
        Appointment booking = appointment("a1", at(10, 0), 45, "s-ana", "p-1");
        booking.customerId = "c1";
        booking.opportunityId = "op1";
        // "tinte" is already a line of the opportunity and must not be added again at the catalog
        // price; "lavado" is not, so it joins the cart.
        booking.extraServiceIds = {"tinte", "lavado"};
        store.chargeAppointment(booking);

        const OpenTicket& ticket = store.state().ticket;
        // The appointment's own service, "corte", is not among the two lines: the opportunity's
        // lines take its place.
        QCOMPARE(ticket.cart.size(), size_t(2));
        QCOMPARE(ticket.cart[0].item.id, QStringLiteral("tinte"));
        QCOMPARE(ticket.cart[0].price, 500.0);
        QCOMPARE(ticket.cart[1].item.id, QStringLiteral("lavado"));
        // The ticket keeps both links, to the opportunity and to the appointment.
        QCOMPARE(ticket.ticketOpportunity->id, QStringLiteral("op1"));
        QCOMPARE(ticket.ticketAppointment->id, QStringLiteral("a1"));
    }
};

VELTO_TEST(AppointmentsTest)
#include "tst_appointments.moc"
