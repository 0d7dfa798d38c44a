/*
 * Checks the map forms of Appointment, StaffMember and ServicePlace, along with the end time and
 * the moved copy of an appointment. Two sample builders feed the appointment tests: a short map
 * that the tests alter one key at a time, and an object with all its fields filled for round
 * trips. The three types differ in strictness, and the tests pin that down: an unknown appointment
 * status is refused, while an unknown place kind falls back to station.
 */
#include "domain/models/customers/appointment.h"
#include "domain/models/customers/service_place.h"
#include "domain/models/customers/staff_member.h"
#include "support/map_fixtures.h"

#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;


namespace {

// The rejection rows each remove or replace one key of this map, so the map itself has to stay
// readable; otherwise those rows would pass for the wrong reason. The start of 10:00 on 5
// September is also the base for the expected end times.
Map appointmentMap() {
    return Map{{"id", "ap-1"},
               {"startAt", "2025-09-05T10:00:00.000"},
               {"serviceItemId", "svc-1"},
               {"status", "booked"}};
}

// Sets all seventeen fields that toMap() writes. A new field should be set here too, or the round
// trip would not notice its loss.
Appointment fullAppointment() {
    Appointment appointment;
    appointment.id = QStringLiteral("ap-9");
    appointment.opportunityId = QStringLiteral("o-1");
    appointment.extraServiceIds = {QStringLiteral("svc-2"), QStringLiteral("svc-3")};
    // 16:45:00.500250, so that a loss of milliseconds or microseconds shows up.
    appointment.startAt = DateTime::local(2025, 9, 5, 16, 45, 0, 500, 250);
    appointment.serviceItemId = QStringLiteral("svc-1");
    appointment.status = AppointmentStatus::charged;
    appointment.customerId = QStringLiteral("c-1");
    appointment.staffId = QStringLiteral("st-1");
    appointment.placeId = QStringLiteral("pl-1");
    appointment.staffName = QStringLiteral("Lupita");
    appointment.saleId = QStringLiteral("s-1");
    appointment.room = QStringLiteral("Cabina 2");
    appointment.notes = QStringLiteral("Alergia al tinte");
    appointment.durationMinutes = 90;
    appointment.visitAddress = QStringLiteral("Calle 5 #12");
    appointment.clientConfirm = ClientConfirmStatus::confirmed;
    appointment.whatsappSentAt = DateTime::local(2025, 9, 4, 18, 0);
    return appointment;
}

} // namespace

class TestAppointment : public QObject {
    Q_OBJECT

private slots:
    void appointmentRoundTrips() {
        const Appointment original = fullAppointment();
        const Map map = original.toMap();
        // Order is part of the check: opportunityId and extraServiceIds come last.
        QCOMPARE(map.keys(),
                 (std::vector<QString>{"id", "startAt", "serviceItemId", "status", "customerId", "staffId",
                                       "placeId", "staffName", "saleId", "room", "notes", "durationMinutes",
                                       "visitAddress", "clientConfirm", "whatsappSentAt", "opportunityId",
                                       "extraServiceIds"}));
        QCOMPARE(map.value(u"durationMinutes"), Value(90));
        QCOMPARE(map.value(u"extraServiceIds"), Value(List{"svc-2", "svc-3"}));
        const Appointment read = Appointment::fromMap(map);
        QCOMPARE(read.toMap(), map);
        // Equal maps only show that the same text is written twice; comparing the dates shows that
        // they were read back as the same moments.
        QCOMPARE(read.startAt, original.startAt);
        QCOMPARE(read.whatsappSentAt, original.whatsappSentAt);
    }

    // Missing values are written back in different ways: the extra services as an empty list, the
    // confirmation as the text "none", and the reminder time as null.
    void minimalAppointmentReadsAndWritesNones() {
        const Appointment read = Appointment::fromMap(appointmentMap());
        QCOMPARE(read.clientConfirm, ClientConfirmStatus::none);
        QVERIFY(read.extraServiceIds.isEmpty());
        QVERIFY(!read.durationMinutes && !read.whatsappSentAt && !read.customerId);
        const Map written = read.toMap();
        QCOMPARE(written.value(u"extraServiceIds"), Value(List{}));
        QVERIFY(written.value(u"whatsappSentAt").isNull());
        QCOMPARE(written.value(u"clientConfirm"), Value("none"));
        // An explicit null must read the same as a missing key, since null is what reading our own
        // output gives.
        QVERIFY(Appointment::fromMap(with(appointmentMap(), "whatsappSentAt", Value())).whatsappSentAt ==
                std::nullopt);
    }

    // Entries that are not text are dropped without an error, here 7, null and 1.5, and the rest
    // keep their order. A value that is not a list at all is refused instead, as in the rows
    // below.
    void extraServicesKeepOnlyTexts() {
        const Appointment read = Appointment::fromMap(
            with(appointmentMap(), "extraServiceIds", List{"svc-2", 7, Value(), "svc-4", 1.5}));
        QCOMPARE(read.extraServiceIds, (QStringList{"svc-2", "svc-4"}));
    }

    void appointmentRejects_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("no service") << without(appointmentMap(), "serviceItemId");
        QTest::newRow("no status") << without(appointmentMap(), "status");
        QTest::newRow("unknown status") << with(appointmentMap(), "status", "done");
        // Status names must match exactly, case included.
        QTest::newRow("status in other case") << with(appointmentMap(), "status", "Booked");
        QTest::newRow("start not a date") << with(appointmentMap(), "startAt", "10:00 mañana");
        QTest::newRow("unknown confirmation") << with(appointmentMap(), "clientConfirm", "maybe");
        QTest::newRow("numeric confirmation") << with(appointmentMap(), "clientConfirm", 1);
        // Unlike updatedAt in AppUser, a reminder time that cannot be read is an error and is not
        // dropped.
        QTest::newRow("reminder not a date") << with(appointmentMap(), "whatsappSentAt", "ayer");
        QTest::newRow("numeric reminder") << with(appointmentMap(), "whatsappSentAt", 1);
        QTest::newRow("text duration") << with(appointmentMap(), "durationMinutes", "30");
        QTest::newRow("fractional duration") << with(appointmentMap(), "durationMinutes", 90.5);
        // Even 90.0 is refused: the duration must be stored as an integer, whereas the AppUser
        // versions accept doubles and cut them.
        QTest::newRow("whole duration stored as a double") << with(appointmentMap(), "durationMinutes", 90.0);
        QTest::newRow("extra services not a list") << with(appointmentMap(), "extraServiceIds", "svc-2");
        QTest::newRow("numeric notes") << with(appointmentMap(), "notes", 4);
    }
    void appointmentRejects() {
        QFETCH(Map, map);
        // Checks for the common error type only, so the rows do not say which kind of error each
        // bad value raises.
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, Appointment::fromMap(map));
    }

    void endAtAddsTheDuration_data() {
        QTest::addColumn<Value>("duration");
        QTest::addColumn<int>("endHour");
        QTest::addColumn<int>("endMinute");
        // No duration counts as 30 minutes, so 10:00 ends at 10:30.
        QTest::newRow("none counts as 30") << Value() << 10 << 30;
        QTest::newRow("90 minutes") << Value(90) << 11 << 30;
        // Zero is a real duration and must not be mistaken for a missing one; the end equals the
        // start.
        QTest::newRow("zero") << Value(0) << 10 << 0;
        // 900 minutes after 10:00 is 01:00 on the next day.
        QTest::newRow("past midnight hours") << Value(15 * 60) << 1 << 0;
    }
    void endAtAddsTheDuration() {
        QFETCH(Value, duration);
        QFETCH(int, endHour);
        QFETCH(int, endMinute);
        const Appointment appointment =
            Appointment::fromMap(with(appointmentMap(), "durationMinutes", duration));
        const DateTime end = appointment.endAt();
        QCOMPARE(end.time(), QTime(endHour, endMinute));
        // The start is at 10:00 and no row lasts a full day, so an end hour below 10 means
        // midnight was passed. A row of 24 hours or more would need its own date column.
        QCOMPARE(end.date(), endHour >= 10 ? QDate(2025, 9, 5) : QDate(2025, 9, 6));
    }

    void copyWithMovesOnlyTheStart() {
        const Appointment original = fullAppointment();
        const DateTime later = DateTime::local(2025, 9, 6, 9, 15);
        Appointment moved = original.copyWith(later);
        QCOMPARE(moved.startAt, later);
        // The expected map is the original with startAt replaced, so a change to any other written
        // field, or its loss, fails the comparison.
        Map expected = original.toMap();
        expected.insert("startAt", later.toIsoString());
        QCOMPARE(moved.toMap(), expected);
        // The copy must have its own list: adding a service to it leaves the original with two.
        moved.extraServiceIds.append(QStringLiteral("svc-9"));
        QCOMPARE(original.extraServiceIds, (QStringList{"svc-2", "svc-3"}));
    }

    // The colour is above the signed 32-bit range (0xFF336699 is 4281558681), so it has to be held
    // and written as a 64-bit integer.
    void staffRoundTripsAndDefaults() {
        const StaffMember member{QStringLiteral("st-1"),
                                 QStringLiteral("Lupita"),
                                 QStringLiteral("u-1"),
                                 QStringLiteral("Estilista"),
                                 false,
                                 0xFF336699};
        const Map map = member.toMap();
        QCOMPARE(map.keys(), (std::vector<QString>{"id", "name", "userId", "title", "active", "color"}));
        QCOMPARE(StaffMember::fromMap(map), member);

        // With id and name alone, the member is active and gets the default colour, which toMap()
        // then writes out.
        const StaffMember minimal = StaffMember::fromMap(Map{{"id", "st-2"}, {"name", "Beto"}});
        QVERIFY(minimal.active);
        QCOMPARE(minimal.color, qint64(4279987018));
        QCOMPARE(minimal.toMap().value(u"color"), Value(4279987018LL));
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, StaffMember::fromMap(Map{{"id", "st-3"}}));
        QVERIFY_THROWS_EXCEPTION(quarnel::Error,
                                 StaffMember::fromMap(Map{{"id", "st-3"}, {"name", "X"}, {"color", "red"}}));
        QVERIFY_THROWS_EXCEPTION(quarnel::Error,
                                 StaffMember::fromMap(Map{{"id", "st-3"}, {"name", "X"}, {"active", "yes"}}));
    }

    // Text that names no known kind, including one in the wrong case, gives station, and so does a
    // null kind.
    void placeKind_data() {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<PlaceKind>("kind");
        QTest::newRow("table") << Value("table") << PlaceKind::table;
        QTest::newRow("consultorio") << Value("consultorio") << PlaceKind::consultorio;
        QTest::newRow("bay") << Value("bay") << PlaceKind::bay;
        QTest::newRow("station") << Value("station") << PlaceKind::station;
        QTest::newRow("capital T") << Value("Table") << PlaceKind::station;
        QTest::newRow("missing") << Value() << PlaceKind::station;
    }
    void placeKind() {
        QFETCH(Value, stored);
        QFETCH(PlaceKind, kind);
        const ServicePlace place =
            ServicePlace::fromMap(Map{{"id", "pl-1"}, {"name", "Mesa 1"}, {"kind", stored}});
        QCOMPARE(place.kind, kind);
        QVERIFY(place.active);
        // The kind is written by its own name, so a place read with "Table" is saved as "station"
        // and the first text is lost.
        QCOMPARE(place.toMap().value(u"kind"), Value(placeKindNames.name(kind)));
    }

    void placeRoundTripsAndRejects() {
        // Aggregate initialisation follows the field order, so reordering the struct's members
        // would break this line or change its meaning.
        const ServicePlace place{QStringLiteral("pl-2"), QStringLiteral("Bahía 1"), PlaceKind::bay, false,
                                 QStringLiteral("Nave 3")};
        const Map map = place.toMap();
        QCOMPARE(map.keys(), (std::vector<QString>{"id", "name", "kind", "active", "address"}));
        QCOMPARE(ServicePlace::fromMap(map), place);
        // Falling back to station is for text and null; a numeric kind is an error.
        QVERIFY_THROWS_EXCEPTION(quarnel::Error,
                                 ServicePlace::fromMap(Map{{"id", "pl-3"}, {"name", "X"}, {"kind", 2}}));
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, ServicePlace::fromMap(Map{{"name", "X"}}));
    }
};

// A Q_OBJECT class declared in a .cpp needs its moc output included in that same source, after the
// class.
VELTO_TEST(TestAppointment)
#include "tst_appointment.moc"
