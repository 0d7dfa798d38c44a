/*
 * Checks how AppUser is read from a stored map and written back, both for storage and for the sync
 * payload. The tests cover a full round trip, the defaults and older key names that fromMap()
 * accepts, the UTC form of dates, and the maps it refuses. A recurring rule is that optional data
 * which is missing or unusable is left out of the written map, not written as null. The tests
 * touch no database, since they work on maps alone.
 */
#include "domain/models/users/app_user.h"
#include "support/map_fixtures.h"

#include <QTest>

using namespace velto;
using namespace velto::test;

class TestAppUser : public QObject {
    Q_OBJECT

private slots:
    // The values differ from the defaults (inactive, owner, demo, version 7 with base 6), so a key
    // lost on reading or writing cannot hide behind a default.
    void readsAndWritesEveryKey() {
        const Map stored{{"id", "u1"},        {"name", "Ana"},   {"username", "ana"},
                         {"pinHash", "h"},    {"pinSalt", "s"},  {"pinIterations", 20000},
                         {"role", "cashier"}, {"active", false}, {"isOwner", true},
                         {"version", 7},      {"isDemo", true},  {"updatedAt", "2025-09-05T14:30:00.123456Z"},
                         {"baseVersion", 6}};
        const AppUser user = AppUser::fromMap(stored);
        QCOMPARE(user.role, UserRole::cashier);
        QCOMPARE(user.pinIterations, std::optional<qint64>(20000));
        QVERIFY(user.hasHashedPin());
        // The fraction .123456 is 123 milliseconds and 456 microseconds, and microsecond() gives
        // the last part alone. This guards against cutting the time to milliseconds.
        QCOMPARE(user.updatedAt->microsecond(), 456);
        QCOMPARE(user.toMap(), stored);

        const Map payload = user.toSyncPayload();
        // The payload has the stored keys in the same order, with displayName added at the end as
        // a repeat of the name.
        QCOMPARE(keysOf(payload), keysOf(stored) + QStringList{"displayName"});
        QCOMPARE(payload.value(u"displayName"), Value("Ana"));
    }

    void readsLegacyAndDefaults_data() {
        QTest::addColumn<Map>("map");
        QTest::addColumn<QString>("name");
        // QTest requires the streamed type to match the column exactly, so the rows below write
        // qint64(1); a plain 1 is an int and would abort the run.
        QTest::addColumn<qint64>("version");
        QTest::addColumn<qint64>("baseVersion");
        QTest::addColumn<QStringList>("keys");
        // The nine keys written for a user with no hash and no date. The three PIN hash keys and
        // updatedAt are absent in that case.
        const QStringList plainKeys{"id",      "name",    "username", "role",       "active",
                                    "isOwner", "version", "isDemo",   "baseVersion"};
        // Without either version key, version becomes 1 but baseVersion 0.
        QTest::newRow("legacy display name") << Map{{"id", "u"}, {"displayName", "Beto"}, {"role", "admin"}}
                                             << "Beto" << qint64(1) << qint64(0) << plainKeys;
        // Null counts as missing, so displayName is used. A name of the wrong type is an error
        // instead, as refusesBadMaps() shows.
        QTest::newRow("null name falls to display name")
            << Map{{"id", "u"}, {"name", nullptr}, {"displayName", "Beto"}, {"role", "admin"}} << "Beto"
            << qint64(1) << qint64(0) << plainKeys;
        QTest::newRow("name wins") << Map{{"id", "u"},
                                          {"name", "Ana"},
                                          {"displayName", "Beto"},
                                          {"role", "wms"}}
                                   << "Ana" << qint64(1) << qint64(0) << plainKeys;
        // A missing baseVersion takes the stored version, here 4; it is 0 only when version is
        // missing too.
        QTest::newRow("base version from version")
            << Map{{"id", "u"}, {"name", "Ana"}, {"role", "kiosk"}, {"version", 4}} << "Ana" << qint64(4)
            << qint64(4) << plainKeys;
        // Fractions are cut, not rounded: 4.9 gives 4.
        QTest::newRow("versions truncated")
            << Map{{"id", "u"}, {"name", "Ana"}, {"role", "kiosk"}, {"version", 4.9}, {"baseVersion", 2.2}}
            << "Ana" << qint64(4) << qint64(2) << plainKeys;
        // Hash, salt and iterations count as one unit. If the iterations are zero or missing, or
        // the hash is empty, none of the three is written back.
        QTest::newRow("zero iterations is not hashed")
            << Map{{"id", "u"},      {"name", "Ana"},  {"role", "admin"},
                   {"pinHash", "h"}, {"pinSalt", "s"}, {"pinIterations", 0}}
            << "Ana" << qint64(1) << qint64(0) << plainKeys;
        QTest::newRow("missing iterations is not hashed")
            << Map{{"id", "u"}, {"name", "Ana"}, {"role", "admin"}, {"pinHash", "h"}, {"pinSalt", "s"}}
            << "Ana" << qint64(1) << qint64(0) << plainKeys;
        QTest::newRow("empty hash is not hashed")
            << Map{{"id", "u"},     {"name", "Ana"},  {"role", "admin"},
                   {"pinHash", ""}, {"pinSalt", "s"}, {"pinIterations", 5}}
            << "Ana" << qint64(1) << qint64(0) << plainKeys;
        // The plain PIN is still read into the pin field, yet neither toMap() nor toSyncPayload()
        // writes it.
        QTest::newRow("legacy plain pin never written")
            << Map{{"id", "u"}, {"name", "Ana"}, {"role", "admin"}, {"pin", "1234"}} << "Ana" << qint64(1)
            << qint64(0) << plainKeys;
        // A bad date costs only the date, not the user: text that cannot be read and a value of
        // another type both give no updatedAt.
        QTest::newRow("unreadable date dropped")
            << Map{{"id", "u"}, {"name", "Ana"}, {"role", "admin"}, {"updatedAt", "ayer"}} << "Ana"
            << qint64(1) << qint64(0) << plainKeys;
        QTest::newRow("date of another type dropped")
            << Map{{"id", "u"}, {"name", "Ana"}, {"role", "admin"}, {"updatedAt", true}} << "Ana" << qint64(1)
            << qint64(0) << plainKeys;
    }
    void readsLegacyAndDefaults() {
        QFETCH(Map, map);
        QFETCH(QStringList, keys);
        const AppUser user = AppUser::fromMap(map);
        QTEST(user.name, "name");
        QTEST(user.version, "version");
        QTEST(user.baseVersion, "baseVersion");
        // Just one row has a "pin", giving "1234"; the others must leave the field empty.
        QCOMPARE(user.pin, map.value(u"pin").isNull() ? QString() : map.value(u"pin").toText());
        // No row sets these three flags, so the checks cover their defaults throughout.
        QVERIFY(user.active);
        QVERIFY(!user.isOwner);
        QVERIFY(!user.isDemo);
        QCOMPARE(user.updatedAt, std::nullopt);
        QCOMPARE(keysOf(user.toMap()), keys);
        QCOMPARE(keysOf(user.toSyncPayload()), keys + QStringList{"displayName"});
    }

    void writesUpdatedAtInUtc() {
        AppUser user("u", "Ana", "ana", UserRole::admin, false);
        // 08:30 at six hours behind UTC is 14:30 UTC, and the milliseconds are written even when
        // they are zero.
        user.updatedAt = DateTime::parse(u"2025-09-05T08:30:00.000-06:00");
        QCOMPARE(user.toMap().value(u"updatedAt"), Value("2025-09-05T14:30:00.000Z"));
        // The UTC hour depends on the time zone of the machine, so the test checks the "Z" and the
        // round trip, not a fixed text. The 7 microseconds must survive it.
        user.updatedAt = DateTime::local(2025, 1, 15, 10, 0, 0, 250, 7);
        const QString written = user.toMap().value(u"updatedAt").toText();
        QVERIFY(written.endsWith(u'Z'));
        QCOMPARE(AppUser::fromMap(user.toMap()).updatedAt, user.updatedAt->toUtc());
    }

    // A required key that is missing or a value of the wrong type gives a TypeError; a role that
    // is text but not a known name gives an ArgumentError.
    void refusesBadMaps_data() {
        QTest::addColumn<Map>("map");
        QTest::addColumn<bool>("argumentError"); // else a TypeError
        QTest::newRow("missing id") << Map{{"name", "Ana"}, {"role", "admin"}} << false;
        QTest::newRow("numeric id") << Map{{"id", 1}, {"name", "Ana"}, {"role", "admin"}} << false;
        QTest::newRow("no name at all") << Map{{"id", "u"}, {"role", "admin"}} << false;
        // A valid displayName does not rescue a name of the wrong type; the fallback is for
        // missing and null names.
        QTest::newRow("numeric name")
            << Map{{"id", "u"}, {"name", 5}, {"displayName", "Ana"}, {"role", "admin"}} << false;
        QTest::newRow("missing role") << Map{{"id", "u"}, {"name", "Ana"}} << false;
        QTest::newRow("numeric role") << Map{{"id", "u"}, {"name", "Ana"}, {"role", 1}} << false;
        QTest::newRow("unknown role") << Map{{"id", "u"}, {"name", "Ana"}, {"role", "owner"}} << true;
        QTest::newRow("role in other case") << Map{{"id", "u"}, {"name", "Ana"}, {"role", "Admin"}} << true;
        QTest::newRow("text active")
            << Map{{"id", "u"}, {"name", "Ana"}, {"role", "admin"}, {"active", "yes"}} << false;
        // Number-like text is not converted.
        QTest::newRow("text iterations")
            << Map{{"id", "u"}, {"name", "Ana"}, {"role", "admin"}, {"pinIterations", "20000"}} << false;
        QTest::newRow("numeric username")
            << Map{{"id", "u"}, {"name", "Ana"}, {"role", "admin"}, {"username", 3}} << false;
        QTest::newRow("numeric pin") << Map{{"id", "u"}, {"name", "Ana"}, {"role", "admin"}, {"pin", 1234}}
                                     << false;
    }
    void refusesBadMaps() {
        QFETCH(Map, map);
        QFETCH(bool, argumentError);
        // The macro takes the exception type at compile time, so the choice needs two branches and
        // cannot come from the row itself.
        if (argumentError)
            QVERIFY_THROWS_EXCEPTION(ArgumentError, AppUser::fromMap(map));
        else
            QVERIFY_THROWS_EXCEPTION(TypeError, AppUser::fromMap(map));
    }
};

VELTO_TEST(TestAppUser)
#include "tst_app_user.moc"
