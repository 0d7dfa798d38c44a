/*
 * Checks that pinning the local time zone keeps a zone already set in TZ, and otherwise names the
 * system zone file without shifting local times.
 */
#include "core/date_time.h"
#include "core/local_zone.h"

#include <QFile>
#include <QTest>
#include <ctime>

using namespace velto;

class LocalZoneTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this after each test function. The tzset call makes the C library read TZ again.
    void cleanup() {
        qputenv("TZ", savedZone);
        tzset();
    }

    void aZoneGivenByTheEnvironmentIsKept() {
        qputenv("TZ", "America/Tijuana");
        tzset();
        pinLocalTimeZone();
        QCOMPARE(qgetenv("TZ"), QByteArray("America/Tijuana"));
    }

    void withoutAZoneTheSystemFileIsNamedAndLocalTimesStayTheSame() {
        if (!QFile::exists(QStringLiteral("/etc/localtime")))
            QSKIP("this machine has no system zone file");
        qunsetenv("TZ");
        tzset();
        // Both instants are computed before pinning, one in summer and one in winter, so a zone
        // with daylight saving is compared under both offsets.
        const DateTime summer = DateTime::local(2024, 7, 1, 12);
        const DateTime winter = DateTime::local(2024, 1, 1, 12);

        pinLocalTimeZone();
        QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
        QCOMPARE(DateTime::local(2024, 7, 1, 12).microsecondsSinceEpoch(), summer.microsecondsSinceEpoch());
        QCOMPARE(DateTime::local(2024, 1, 1, 12).microsecondsSinceEpoch(), winter.microsecondsSinceEpoch());
    }

private:
    const QByteArray savedZone = qgetenv("TZ");
};

VELTO_TEST(LocalZoneTest)
#include "tst_local_zone.moc"
