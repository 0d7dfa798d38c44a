/*
 * Checks a date-time type that keeps microseconds and knows whether it is UTC or local. Texts are
 * parsed and written back, so one table covers both the accepted forms and the canonical output.
 * The remaining tests take values through arithmetic, zone conversion and comparison, and check
 * that the instant is kept.
 */
#include "core/date_time.h"
#include "core/errors.h"

#include <QTest>

using namespace velto;

class TestDateTime : public QObject {
    Q_OBJECT

private slots:
    void parsesIso_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written"); // empty: does not parse
        QTest::newRow("date only") << "2025-09-05"
                                   << "2025-09-05T00:00:00.000";
        QTest::newRow("minutes") << "2025-09-05T14:30"
                                 << "2025-09-05T14:30:00.000";
        QTest::newRow("blank separator with microseconds") << "2025-09-05 14:30:00.123456"
                                                           << "2025-09-05T14:30:00.123456";
        // Three fraction digits are written even when they end in zero, and six only when there
        // are microseconds to show.
        QTest::newRow("milliseconds only") << "2025-09-05T14:30:00.120"
                                           << "2025-09-05T14:30:00.120";
        // The seventh digit is cut, not rounded: rounding .1234569 would give .123457.
        QTest::newRow("digits beyond microseconds ignored") << "2025-09-05T14:30:00.1234569"
                                                            << "2025-09-05T14:30:00.123456";
        QTest::newRow("utc") << "2025-09-05T14:30:00Z"
                             << "2025-09-05T14:30:00.000Z";
        // An offset of -06:00 means six hours behind UTC, so 08:30 becomes 14:30Z. The offset
        // itself is not kept.
        QTest::newRow("offset becomes utc") << "2025-09-05T08:30:00.5-06:00"
                                            << "2025-09-05T14:30:00.500Z";
        // Hour 24 is accepted as the midnight that ends the day and rolls to the next date; one
        // second more is refused below.
        QTest::newRow("end of day") << "2025-09-05T24:00"
                                    << "2025-09-06T00:00:00.000";
        QTest::newRow("compact") << "20250905T143000"
                                 << "2025-09-05T14:30:00.000";
        QTest::newRow("month 13") << "2025-13-01"
                                  << "";
        // Impossible dates are refused, not carried over into March.
        QTest::newRow("february 30") << "2025-02-30"
                                     << "";
        QTest::newRow("hour 25") << "2025-09-05T25:00"
                                 << "";
        QTest::newRow("past end of day") << "2025-09-05T24:00:01"
                                         << "";
        QTest::newRow("word") << "ayer"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void parsesIso() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        const std::optional<DateTime> parsed = DateTime::tryParse(text);
        // The two entry points must agree on bad text: tryParse gives nullopt and parse throws.
        // Returning here keeps the checks below from dereferencing an empty optional.
        if (written.isEmpty()) {
            QCOMPARE(parsed, std::nullopt);
            QVERIFY_THROWS_EXCEPTION(FormatError, DateTime::parse(text));
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(parsed->toIsoString(), written);
        QCOMPARE(DateTime::parse(written), *parsed);
    }

    void microsecondsSurviveArithmetic_data() {
        QTest::addColumn<qint64>("micros");
        QTest::newRow("after epoch") << qint64(1'757'082'600'123'456);
        QTest::newRow("before epoch") << qint64(-1'234'567);
        QTest::newRow("exact milliseconds") << qint64(1'000'000'000);
    }
    void microsecondsSurviveArithmetic() {
        QFETCH(qint64, micros);
        const DateTime local = DateTime::fromMicrosecondsSinceEpoch(micros);
        QCOMPARE(local.microsecondsSinceEpoch(), micros);
        // C++ remainders take the sign of the dividend, so the expected value is shifted into 0 to
        // 999: -1234567 % 1000 is -567, and adding 1000 gives 433.
        QCOMPARE(local.microsecond(), int(((micros % 1000) + 1000) % 1000));
        QCOMPARE(local.addMicroseconds(999).microsecondsSinceEpoch(), micros + 999);
        const DateTime utc = local.toUtc();
        QVERIFY(utc.isUtc());
        QCOMPARE(utc.microsecondsSinceEpoch(), micros);
        QCOMPARE(DateTime::parse(utc.toIsoString()), utc);
        QCOMPARE(DateTime::parse(local.toIsoString()), local);
    }

    void utcAndLocalCompareByInstant() {
        const DateTime utc = DateTime::parse(u"2025-09-05T14:30:00Z");
        const DateTime local = utc.toLocal();
        QVERIFY(!local.isUtc());
        // Equality and ordering differ on purpose here: == also tells UTC from local, while <=>
        // looks at the instant alone. Code that treats "neither less nor greater" as == would go
        // wrong.
        QVERIFY(!(utc == local));
        QVERIFY((utc <=> local) == 0);
        QVERIFY(utc.addSeconds(1) > local);
    }

    void refusesMicrosecondsOutOfRange() {
        // The last argument is the microsecond within the millisecond, 0 to 999. A value of 1000
        // is refused, not carried into the next millisecond.
        QVERIFY_THROWS_EXCEPTION(ArgumentError, DateTime::local(2025, 1, 1, 0, 0, 0, 0, 1000));
    }
};

VELTO_TEST(TestDateTime)
#include "tst_date_time.moc"
