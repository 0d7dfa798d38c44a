/*
 * Fixes the rules for the values that records hold: range, text and parsing of Timestamp, the
 * bytes of Blob, which values may be written, how values are ordered and matched, how field paths
 * are followed, and how values and queries read as text. No database is opened; the tests call the
 * value types and free functions directly, mostly with a _data slot that supplies rows to the slot
 * of the same name. compareValue, valuesAreEquals and compareValueType answer different questions,
 * so one pair of values may be equal for one of them and not for another.
 */
#include "quarnel/api/errors.h"
#include "quarnel/api/finder.h"
#include "quarnel/value_rules.h"
#include "support/value_metatypes.h"

#include <QDateTime>
#include <QTest>
#include <cmath>
#include <limits>
#include <type_traits>

using namespace quarnel;

namespace {

// A pointer would otherwise become a boolean without a word; texts still come from literals.
static_assert(!std::is_constructible_v<Value, const Map*>);
static_assert(!std::is_constructible_v<Value, int*>);
static_assert(std::is_constructible_v<Value, const char*>);

// Wraps the number 1 in the given count of containers, from the inside out: 0 gives 1, 1 gives
// [1], 2 gives {x: [1]}, 3 gives [{x: [1]}]. The innermost container is a List whatever the depth,
// and the message expected for too deep nesting relies on that.
Value nestedAroundNumber(int depth) {
    Value value = 1;
    // Both branches are turned into a Value explicitly, since a conditional expression needs one
    // common type and List and Map are different ones.
    for (int level = 0; level < depth; ++level)
        value = (level % 2 == 0) ? Value(List{value}) : Value(Map{{"x", value}});
    return value;
}

// Reduces a comparison result to -1, 0 or 1, because a comparison promises only the sign and not
// the size: 5 becomes 1 - 0 = 1 and -3 becomes 0 - 1 = -1.
int sign(int result) {
    return (result > 0) - (result < 0);
}

} // namespace

// The slots are declared here and defined below in the same order. A new test must be declared
// under private slots, or Qt Test won't find it; a _data slot must match the name of its test
// exactly.
class ValuesTest : public QObject {
    Q_OBJECT

private slots:
    void timestampRange_data();
    void timestampRange();
    void timestampIsoText_data();
    void timestampIsoText();
    void timestampParse_data();
    void timestampParse();
    void timestampParseRefusesUnreadableText_data();
    void timestampParseRefusesUnreadableText();
    void timestampParseOfDateOutsideRangeRaises();
    void timestampFromAndToDateTime();
    void timestampOrderAndText();

    void blobBase64();
    void blobFromBase64RefusesBadText_data();
    void blobFromBase64RefusesBadText();
    void blobOrder_data();
    void blobOrder();

    void writeCheckAcceptsEveryKindOfTheModel();
    void writeCheckRefusesValuesWithoutLineForm_data();
    void writeCheckRefusesValuesWithoutLineForm();

    void orderOfValues();
    void orderOfNumbersIsExact_data();
    void orderOfNumbersIsExact();
    void orderOfTextsIsByUtf16CodeUnits();
    void orderOfKindsAlone_data();
    void orderOfKindsAlone();
    void filterEquality_data();
    void filterEquality();

    void fieldParts_data();
    void fieldParts();
    void fieldValues_data();
    void fieldValues();

    void textForm_data();
    void textForm();
    void queryDescriptionText_data();
    void queryDescriptionText();
};

// ---- Timestamp

void ValuesTest::timestampRange_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<int>("nanoseconds");
    // An empty text marks a valid pair. Otherwise it is only the beginning of the expected
    // message, so a row can leave out the part it doesn't want to fix.
    QTest::addColumn<QString>("error");
    // The two valid rows are the ends of the range, 0001-01-01T00:00:00Z and the last nanosecond
    // of the year 9999. The rows after them step just one second over each end.
    QTest::newRow("first instant") << qint64(-62'135'596'800) << 0 << QString();
    QTest::newRow("last instant") << qint64(253'402'300'799) << 999'999'999 << QString();
    QTest::newRow("one second after the last")
        << qint64(253'402'300'800) << 0 << QStringLiteral("invalid seconds part 10000-01-01 00:00:00.000Z");
    QTest::newRow("one second before the first")
        << qint64(-62'135'596'801) << 0 << QStringLiteral("invalid seconds part 0000-12-31 23:59:59.000Z");
    // The message shows the fraction as well: 250'000 nanoseconds are 250 microseconds, hence
    // .000250 at the end of the date.
    QTest::newRow("seconds tested before nanoseconds")
        << qint64(253'402'300'800) << 250'000
        << QStringLiteral("invalid seconds part 10000-01-01 00:00:00.000250Z");
    // Nanoseconds run from 0 to 999'999'999. They are neither carried into the seconds nor
    // borrowed from them.
    QTest::newRow("negative nanoseconds") << qint64(0) << -1 << QStringLiteral("invalid nanoseconds part ");
    QTest::newRow("a whole second of nanoseconds")
        << qint64(0) << 1'000'000'000 << QStringLiteral("invalid nanoseconds part ");
    // The largest 64-bit number of seconds must be refused in the same orderly way, even though no
    // ordinary date can be written for it. Only the start of the message is therefore expected.
    QTest::newRow("far outside") << std::numeric_limits<qint64>::max() << 0
                                 << QStringLiteral("invalid seconds part ");
}

void ValuesTest::timestampRange() {
    QFETCH(qint64, seconds);
    QFETCH(int, nanoseconds);
    QFETCH(QString, error);
    if (error.isEmpty()) {
        const Timestamp timestamp(seconds, nanoseconds);
        QCOMPARE(timestamp.seconds(), seconds);
        QCOMPARE(timestamp.nanoseconds(), nanoseconds);
        return;
    }
    try {
        Timestamp(seconds, nanoseconds);
        QFAIL("no error raised");
    } catch (const ArgumentError& e) {
        // Shows the real message on failure, which a bare comparison of the beginning would hide.
        QVERIFY2(e.message().startsWith(error), qPrintable(e.message()));
    }
}

void ValuesTest::timestampIsoText_data() {
    // The fraction has at least three digits and grows in groups of three as far as needed:
    // 120'000'000 nanoseconds give .120, 120'000 give .000120 and 7 give .000000007.
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<int>("nanoseconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("epoch") << qint64(0) << 0 << "1970-01-01T00:00:00.000Z";
    QTest::newRow("first instant") << qint64(-62'135'596'800) << 0 << "0001-01-01T00:00:00.000Z";
    QTest::newRow("last instant") << qint64(253'402'300'799) << 999'999'999
                                  << "9999-12-31T23:59:59.999999999Z";
    QTest::newRow("milliseconds") << qint64(0) << 120'000'000 << "1970-01-01T00:00:00.120Z";
    QTest::newRow("microseconds") << qint64(0) << 120'000 << "1970-01-01T00:00:00.000120Z";
    QTest::newRow("both finer groups") << qint64(0) << 250'750'000 << "1970-01-01T00:00:00.250750Z";
    QTest::newRow("nanoseconds") << qint64(0) << 7 << "1970-01-01T00:00:00.000000007Z";
    // Nanoseconds count forward even before the epoch: -1 second plus 999'999 microseconds is one
    // microsecond before 1970.
    QTest::newRow("before the epoch") << qint64(-1) << 999'999'000 << "1969-12-31T23:59:59.999999Z";
    // 2000 is divisible by 400 and so is a leap year, unlike other full centuries such as 1900.
    QTest::newRow("leap day") << qint64(951'782'400) << 0 << "2000-02-29T00:00:00.000Z";
    // The 366th day of 2024, where a day count that misses the leap day would already land in the
    // next year.
    QTest::newRow("end of a leap year") << qint64(1'735'603'200) << 1'000'000 << "2024-12-31T00:00:00.001Z";
}

void ValuesTest::timestampIsoText() {
    QFETCH(qint64, seconds);
    QFETCH(int, nanoseconds);
    QFETCH(QString, text);
    const Timestamp timestamp(seconds, nanoseconds);
    QCOMPARE(timestamp.toIso8601String(), text);
    // Every text written reads back to the same instant.
    QCOMPARE(Timestamp::parse(text), timestamp);
}

void ValuesTest::timestampParse_data() {
    QTest::addColumn<QString>("text");
    // Holds only whole seconds; the fraction is expected in its own column because QDateTime stops
    // at milliseconds.
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<int>("nanoseconds");
    const QDateTime utc(QDate(2025, 9, 5), QTime(14, 30), Qt::UTC);
    // The digits are a decimal fraction, not a count: .5 is half a second, so it is filled up on
    // the right to 500'000'000.
    QTest::newRow("one fraction digit") << "2025-09-05T14:30:00.5Z" << utc << 500'000'000;
    // The surplus digits 987 are cut off. Rounding would give 123'456'790 instead.
    QTest::newRow("twelve fraction digits keep nine")
        << "2025-09-05T14:30:00.123456789987Z" << utc << 123'456'789;
    QTest::newRow("no fraction reads to the microsecond") << "2025-09-05T14:30:00Z" << utc << 0;
    // The offset is subtracted to reach UTC: 16:30 at +02:00 is 14:30Z.
    QTest::newRow("numeric offset") << "2025-09-05T16:30:00.25+02:00" << utc << 250'000'000;
    // Text without a zone is read as local time. The expected instant is built from local time
    // too, so the row holds in whatever time zone the test runs.
    QTest::newRow("local time without zone")
        << "2025-01-15T10:00:00.000001" << QDateTime(QDate(2025, 1, 15), QTime(10, 0), Qt::LocalTime)
        << 1'000;
    // A date alone means midnight in local time, not in UTC.
    QTest::newRow("date only") << "2025-09-05" << QDateTime(QDate(2025, 9, 5), QTime(0, 0), Qt::LocalTime)
                               << 0;
}

void ValuesTest::timestampParse() {
    QFETCH(QString, text);
    QFETCH(QDateTime, instant);
    QFETCH(int, nanoseconds);
    const std::optional<Timestamp> parsed = Timestamp::tryParse(text);
    QVERIFY(parsed);
    QCOMPARE(parsed->seconds(), instant.toSecsSinceEpoch());
    QCOMPARE(parsed->nanoseconds(), nanoseconds);
}

// Texts that can't be read as a date. tryParse answers them with an empty optional, while parse
// raises a FormatError whose message repeats the text.
void ValuesTest::timestampParseRefusesUnreadableText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("date written with dots") << "2025.09.05";
    QTest::newRow("fraction not followed by a zone") << "2025-09-05T14:30:00.5x";
    QTest::newRow("not a date") << "mañana";
    QTest::newRow("empty") << "";
    // Month 13 is refused rather than carried over into January of the next year.
    QTest::newRow("month 13") << "2025-13-05T00:00:00Z";
}

void ValuesTest::timestampParseRefusesUnreadableText() {
    QFETCH(QString, text);
    QVERIFY(!Timestamp::tryParse(text));
    try {
        Timestamp::parse(text);
        QFAIL("no error raised");
    } catch (const FormatError& e) {
        QCOMPARE(e.message(), QStringLiteral("timestamp ") + text);
    }
}

// These texts are well formed but lie past the last instant, so they aren't treated as unreadable:
// even tryParse raises an ArgumentError here instead of returning an empty optional. Callers that
// use tryParse to avoid exceptions must allow for this. The rule is checked with and without a
// fraction.
void ValuesTest::timestampParseOfDateOutsideRangeRaises() {
    for (const QString& text :
         {QStringLiteral("10000-01-01T00:00:00Z"), QStringLiteral("10000-01-01T00:00:00.5Z")}) {
        try {
            Timestamp::tryParse(text);
            QFAIL("no error raised");
        } catch (const ArgumentError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("invalid seconds part ")),
                     qPrintable(e.message()));
        }
    }
}

void ValuesTest::timestampFromAndToDateTime() {
    const Timestamp beforeEpoch = Timestamp::fromDateTime(DateTime::fromMicrosecondsSinceEpoch(-1, true));
    // One microsecond before the epoch is rounded down to second -1, and the rest is counted
    // forward: -1 + 0.999999 = -0.000001. Plain integer division would give second 0 and a
    // negative rest, which Timestamp refuses.
    QCOMPARE(beforeEpoch.seconds(), qint64(-1));
    QCOMPARE(beforeEpoch.nanoseconds(), 999'999'000);

    const DateTime local = DateTime::local(2025, 9, 5, 14, 30, 15, 123, 456);
    const Timestamp fromLocal = Timestamp::fromDateTime(local);
    // Puts the two parts back together in microseconds, so the check needs no fixed number and
    // doesn't depend on the local time zone.
    QCOMPARE(fromLocal.seconds() * 1'000'000 + fromLocal.nanoseconds() / 1000,
             local.microsecondsSinceEpoch());

    // Back to a UTC date-time, truncated to the microsecond.
    const DateTime back = Timestamp(1, 999'999).toDateTime();
    QVERIFY(back.isUtc());
    // 999'999 nanoseconds are 999.999 microseconds; cutting gives 1'000'000 + 999, where rounding
    // would give 1'001'000.
    QCOMPARE(back.microsecondsSinceEpoch(), qint64(1'000'999));
    // The date-time had whole microseconds to begin with, so nothing is lost on the way there and
    // back.
    QCOMPARE(Timestamp::fromDateTime(fromLocal.toDateTime()), fromLocal);
}

void ValuesTest::timestampOrderAndText() {
    // The earlier instant has the larger nanosecond part, so a comparison that looked at
    // nanoseconds first would get the order wrong.
    const Timestamp early(10, 999'999'999);
    const Timestamp later(11, 0);
    QVERIFY(early.compareTo(later) < 0);
    QVERIFY(later.compareTo(early) > 0);
    QVERIFY(Timestamp(11, 1).compareTo(later) > 0);
    QCOMPARE(later.compareTo(Timestamp(11, 0)), 0);
    // The two ends of the range are about 315 billion seconds apart, more than a 32-bit int can
    // hold, and the sign must still be right.
    QVERIFY(Timestamp(-62'135'596'800, 0).compareTo(Timestamp(253'402'300'799, 0)) < 0);
    QCOMPARE(Timestamp(0, 0).toString(), QStringLiteral("Timestamp(1970-01-01T00:00:00.000Z)"));
}

// ---- Blob

void ValuesTest::blobBase64() {
    // The length is given explicitly, so the bytes don't depend on where a C string would end. The
    // first three bytes encode to AQID; the last one, 0xff, fills only part of a group and becomes
    // /w with two fill characters.
    const Blob blob(QByteArray("\x01\x02\x03\xff", 4));
    QCOMPARE(blob.toBase64(), QStringLiteral("AQID/w=="));
    QCOMPARE(Blob::fromBase64(blob.toBase64()), blob);
    // Bytes are read as unsigned: 0xff is 255, not -1.
    QCOMPARE(blob[3], quint8(255));
    QCOMPARE(blob.toString(), QStringLiteral("Blob(len: 4)"));
    QCOMPARE(Blob::fromBase64(u""), Blob());
    QCOMPARE(Blob().toBase64(), QString());
}

// QByteArray's own base64 decoder skips unknown characters by default, which would turn damaged
// text into wrong bytes without a word. Here such text must raise a FormatError.
void ValuesTest::blobFromBase64RefusesBadText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("characters outside the alphabet") << "AQ!D";
    QTest::newRow("non-ASCII") << "AQIñ";
    // Both halves would be valid alone, but fill characters may stand only at the very end.
    QTest::newRow("fill in the middle") << "AQ==AQ==";
}

void ValuesTest::blobFromBase64RefusesBadText() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(FormatError, Blob::fromBase64(text));
}

void ValuesTest::blobOrder_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("expectedSign");
    // Lengths are passed because some of these arrays contain a zero byte, at which a plain C
    // string would end.
    QTest::newRow("prefix first") << QByteArray("\x01\x02", 2) << QByteArray("\x01\x02\x00", 3) << -1;
    // The second byte decides, 2 before 3, although the first blob is the longer one.
    QTest::newRow("first differing byte decides")
        << QByteArray("\x01\x02\x00", 3) << QByteArray("\x01\x03", 2) << -1;
    // Compared as signed characters, 0xff would be -1 and come before 0x01.
    QTest::newRow("bytes are unsigned") << QByteArray("\xff", 1) << QByteArray("\x01", 1) << 1;
    QTest::newRow("equal") << QByteArray("ab") << QByteArray("ab") << 0;
    QTest::newRow("empty first") << QByteArray() << QByteArray("\x00", 1) << -1;
}

void ValuesTest::blobOrder() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, expectedSign);
    QCOMPARE(sign(Blob(a).compareTo(Blob(b))), expectedSign);
    // Swapping the sides must flip the sign. The next line checks that compareValue orders blobs
    // the same way as Blob itself.
    QCOMPARE(sign(Blob(b).compareTo(Blob(a))), -expectedSign);
    QCOMPARE(sign(compareValue(Blob(a), Blob(b))), expectedSign);
}

// ---- Write check

void ValuesTest::writeCheckAcceptsEveryKindOfTheModel() {
    // One value for every kind that may be written, empty containers included. The record is
    // itself one level, so the entry "deep" with maxValueDepth - 1 levels reaches the limit
    // exactly and must still pass.
    const Map record{{"empty list", List{}},
                     {"empty map", Map{}},
                     {"lists of maps", makeList(makeList(Map{{"a", 1}}, Map{{"b", 2.5}}), List{})},
                     {"when", Timestamp(0, 1)},
                     {"bytes", Blob(QByteArray("\x00\x01", 2))},
                     {"text", "ñ"},
                     {"flag", false},
                     {"none", nullptr},
                     {"deep", nestedAroundNumber(maxValueDepth - 1)}};
    const Value checked = sanitizeInputValue(record);
    QCOMPARE(checked, Value(record));
    // The accepted record comes back sharing its data with the input, so checking a valid value
    // doesn't rebuild it.
    QVERIFY(checked.toMap().isSharedWith(record));
}

void ValuesTest::writeCheckRefusesValuesWithoutLineForm_data() {
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("message");
    // JSON has no notation for NaN or the infinities, so such numbers could not be written to a
    // line. They must be found at any depth, not only at the top.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN three levels deep")
        << Value(Map{{"a", makeList(Map{{"b", nan}})}}) << QStringLiteral("type double not supported: NaN");
    QTest::newRow("infinity") << Value(makeList(1, infinity))
                              << QStringLiteral("type double not supported: Infinity");
    QTest::newRow("negative infinity")
        << Value(-infinity) << QStringLiteral("type double not supported: -Infinity");
    // One level over the limit. Counted from outside, the level that is too deep is the innermost
    // container, which the helper always makes a List; hence the type named in the message.
    QTest::newRow("nested too deep")
        << nestedAroundNumber(maxValueDepth + 1)
        << QStringLiteral("type List not supported: nested deeper than %1 levels").arg(maxValueDepth);
}

void ValuesTest::writeCheckRefusesValuesWithoutLineForm() {
    QFETCH(Value, value);
    QFETCH(QString, message);
    try {
        sanitizeInputValue(value);
        QFAIL("no error raised");
    } catch (const ArgumentError& e) {
        QCOMPARE(e.message(), message);
    }
}

// ---- Order and equality

void ValuesTest::orderOfValues() {
    // Strictly ascending across and within kinds: null, booleans, numbers, timestamps, texts,
    // blobs, lists, maps. Integers and doubles are mixed as one kind. Lists compare element by
    // element, so [1, 2] comes before [1, 2, 0] as its prefix, and [1, a] comes last because a
    // text follows any number.
    const std::vector<Value> ascending{nullptr,
                                       false,
                                       true,
                                       -1,
                                       2.5,
                                       3,
                                       Timestamp(-62'135'596'800, 0),
                                       Timestamp(0, 0),
                                       "",
                                       "9",
                                       "a",
                                       Blob(QByteArray("\x01", 1)),
                                       Blob(QByteArray("\xff", 1)),
                                       List{},
                                       makeList(1, 2),
                                       makeList(1, 2, 0),
                                       makeList(1, 3),
                                       makeList(1, "a"),
                                       Map{{"z", 1}}};
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        QCOMPARE(compareValue(ascending[i], ascending[i]), 0);
        // Compares every value with all later ones, not just its neighbour, so a break in
        // transitivity would show up too. compareKey must give the same result for each pair.
        for (std::size_t j = i + 1; j < ascending.size(); ++j) {
            const QByteArray pair = (valueToText(ascending[i]) + " < " + valueToText(ascending[j])).toUtf8();
            QVERIFY2(compareValue(ascending[i], ascending[j]) < 0, pair.constData());
            QVERIFY2(compareValue(ascending[j], ascending[i]) > 0, pair.constData());
            QCOMPARE(compareKey(ascending[i], ascending[j]), compareValue(ascending[i], ascending[j]));
        }
    }
    // Maps have no order among themselves: any two count as equal here, whatever they contain.
    // That is why the list above has only one map.
    QCOMPARE(compareValue(Map{{"a", 1}}, Map{{"b", List{}}}), 0);
    QCOMPARE(compareValue(1, 1.0), 0);
}

void ValuesTest::orderOfNumbersIsExact_data() {
    QTest::addColumn<Value>("a");
    QTest::addColumn<Value>("b");
    QTest::addColumn<int>("expectedSign");
    constexpr qint64 twoPow53 = qint64(1) << 53;
    // 2^53 + 1 has no exact double and would round to 2^53. Comparing after a conversion to double
    // would call the two equal, but the integer is larger by 1.
    QTest::newRow("integer above a double that rounds to it")
        << Value(twoPow53 + 1) << Value(double(twoPow53)) << 1;
    // The largest integer is 2^63 - 1, which rounds up to 2^63 as a double. Converting that double
    // back to an integer would overflow, so neither conversion is a way to compare them.
    QTest::newRow("largest integer below 2^63 as a double")
        << Value(std::numeric_limits<qint64>::max()) << Value(9223372036854775808.0) << -1;
    // -2^63 is a power of two and exact in both forms, so here the two really are equal.
    QTest::newRow("smallest integer")
        << Value(std::numeric_limits<qint64>::min()) << Value(-9223372036854775808.0) << 0;
    // Cutting the double to an integer would give 2 and hide the difference. The next row checks
    // the same below zero, where cutting moves the number up instead of down.
    QTest::newRow("fraction above") << Value(2) << Value(2.0000001) << -1;
    QTest::newRow("negative fraction") << Value(-2) << Value(-2.5) << 1;
    QTest::newRow("negative zero equals zero") << Value(0) << Value(-0.0) << 0;
    QTest::newRow("doubles") << Value(0.1) << Value(0.2) << -1;
}

void ValuesTest::orderOfNumbersIsExact() {
    QFETCH(Value, a);
    QFETCH(Value, b);
    QFETCH(int, expectedSign);
    QCOMPARE(sign(compareValue(a, b)), expectedSign);
    QCOMPARE(sign(compareValue(b, a)), -expectedSign);
    // For numbers, the equality used by filters must agree with the order: equal exactly when the
    // comparison gives 0.
    QCOMPARE(valuesAreEquals(a, b), expectedSign == 0);
}

void ValuesTest::orderOfTextsIsByUtf16CodeUnits() {
    // U+FF5E is one code unit above the surrogates that encode U+1F600.
    const QString fullwidthTilde(QChar(0xFF5E));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The emoji is stored as D83D DE00, and D83D is below FF5E, so it comes first. By code points
    // the order would be reversed, since 1F600 is above FF5E.
    QVERIFY(compareValue(emoji, fullwidthTilde) < 0);
    // No locale or case folding takes part: "B" is 0x42 and "a" is 0x61.
    QVERIFY(compareValue("B", "a") < 0);
    QVERIFY(compareValue("ab", "abc") < 0);
    QVERIFY(compareValue("abc", "ab") > 0);
}

void ValuesTest::orderOfKindsAlone_data() {
    QTest::addColumn<Value>("a");
    QTest::addColumn<Value>("b");
    // Compared directly, without sign(): compareValueType has to return exactly these numbers.
    QTest::addColumn<int>("expected");
    QTest::newRow("integer and double are one kind") << Value(1) << Value(250.5) << 0;
    QTest::newRow("two texts") << Value("b") << Value("a") << 0;
    QTest::newRow("null before map") << Value() << Value(Map{}) << -1;
    QTest::newRow("text after timestamp") << Value("a") << Value(Timestamp(0, 0)) << 1;
    // Only the kinds count. The contents 10 and "9" are never compared, neither as numbers nor as
    // texts.
    QTest::newRow("number before text") << Value(10) << Value("9") << -1;
    QTest::newRow("list after blob") << Value(List{}) << Value(Blob()) << 1;
}

void ValuesTest::orderOfKindsAlone() {
    QFETCH(Value, a);
    QFETCH(Value, b);
    QFETCH(int, expected);
    QCOMPARE(compareValueType(a, b), expected);
}

// Equality as a filter sees it is stricter than a comparison result of 0: null, lists and maps
// match nothing, not even themselves, and values of different kinds are never converted to match.
// Integer and double are the exception, being one kind.
void ValuesTest::filterEquality_data() {
    QTest::addColumn<Value>("fieldValue");
    QTest::addColumn<Value>("filterValue");
    QTest::addColumn<bool>("equal");
    const Map map{{"a", 1}};
    QTest::newRow("integer and double") << Value(1) << Value(1.0) << true;
    QTest::newRow("different numbers") << Value(1.5) << Value(1) << false;
    QTest::newRow("null field never") << Value() << Value() << false;
    QTest::newRow("list field never") << Value(makeList(1)) << Value(makeList(1)) << false;
    QTest::newRow("map field never, not even itself") << Value(map) << Value(map) << false;
    QTest::newRow("same text") << Value("a") << Value("a") << true;
    QTest::newRow("number and its text") << Value(1) << Value("1") << false;
    QTest::newRow("booleans") << Value(true) << Value(true) << true;
    QTest::newRow("boolean and number") << Value(true) << Value(1) << false;
    QTest::newRow("timestamps") << Value(Timestamp(5, 6)) << Value(Timestamp(5, 6)) << true;
    QTest::newRow("blobs") << Value(Blob("ab")) << Value(Blob("ac")) << false;
    // NaN is unequal to itself, as IEEE 754 has it.
    QTest::newRow("NaN") << Value(std::nan("")) << Value(std::nan("")) << false;
}

void ValuesTest::filterEquality() {
    QFETCH(Value, fieldValue);
    QFETCH(Value, filterValue);
    QFETCH(bool, equal);
    QCOMPARE(valuesAreEquals(fieldValue, filterValue), equal);
}

// ---- Field paths

void ValuesTest::fieldParts_data() {
    // A path is split at its dots unless one pair of backticks encloses the whole of it. Empty
    // parts are kept, so no part shifts its position.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("one part") << "name" << QStringList{"name"};
    QTest::newRow("dot path") << "a.b.c" << QStringList{"a", "b", "c"};
    QTest::newRow("empty part stays") << "a..b" << QStringList{"a", "", "b"};
    QTest::newRow("backticks keep the dots") << "`a.b`" << QStringList{"a.b"};
    QTest::newRow("two backticks") << "``" << QStringList{""};
    // A single character can't be both the opening and the closing backtick, so it stays an
    // ordinary name.
    QTest::newRow("one backtick") << "`" << QStringList{"`"};
    // The path begins with a backtick but doesn't end with one. It is split as usual, and the
    // backticks remain part of the first name.
    QTest::newRow("backticks not around the whole") << "`a`.b" << QStringList{"`a`", "b"};
    QTest::newRow("trailing dot") << "a." << QStringList{"a", ""};
}

void ValuesTest::fieldParts() {
    QFETCH(QString, field);
    QFETCH(QStringList, parts);
    QCOMPARE(getFieldParts(field), parts);
}

// A path that leads nowhere gives a null value and not an error, whether a key is missing, an
// index doesn't fit or the path goes on below a plain number.
void ValuesTest::fieldValues_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<Value>("expected");
    QTest::newRow("nested map") << "a.b" << Value(1);
    // The record has both a map under a and a key named a.b. Backticks are the only way to reach
    // the second one.
    QTest::newRow("top-level key with a dot") << "`a.b`" << Value("dotted");
    QTest::newRow("list index") << "list.1" << Value("second");
    // A plus sign is accepted in an index, but the blank in a later row isn't.
    QTest::newRow("signed list index") << "list.+1" << Value("second");
    QTest::newRow("index past the end") << "list.5" << Value();
    QTest::newRow("negative index") << "list.-1" << Value();
    QTest::newRow("index that is no number") << "list.x" << Value();
    QTest::newRow("index with blanks") << "list. 1" << Value();
    QTest::newRow("through a list of maps") << "items.0.sku" << Value("A1");
    QTest::newRow("below a number") << "a.b.c" << Value();
    QTest::newRow("missing") << "missing.x" << Value();
    QTest::newRow("whole list") << "list" << Value(makeList("first", "second"));
}

void ValuesTest::fieldValues() {
    QFETCH(QString, field);
    QFETCH(Value, expected);
    const Map record{{"a", Map{{"b", 1}}},
                     {"a.b", "dotted"},
                     {"list", makeList("first", "second")},
                     {"items", makeList(Map{{"sku", "A1"}})}};
    QCOMPARE(getMapFieldValue(record, field), expected);
}

// ---- Text forms

void ValuesTest::textForm_data() {
    // A form for people, not for reading back: texts are printed without quotes or escapes, so the
    // text 1 and the number 1 look the same.
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << Value() << "null";
    QTest::newRow("boolean") << Value(true) << "true";
    QTest::newRow("integer") << Value(-3) << "-3";
    // A whole double keeps its .0, which tells it apart from the integer 10.
    QTest::newRow("whole double") << Value(10.0) << "10.0";
    QTest::newRow("double") << Value(2.5) << "2.5";
    QTest::newRow("NaN") << Value(std::nan("")) << "NaN";
    QTest::newRow("text as it is") << Value("a b") << "a b";
    QTest::newRow("timestamp") << Value(Timestamp(0, 0)) << "Timestamp(1970-01-01T00:00:00.000Z)";
    QTest::newRow("blob") << Value(Blob("ab")) << "Blob(len: 2)";
    QTest::newRow("list") << Value(makeList(1, "a")) << "[1, a]";
    QTest::newRow("map") << Value(Map{{"a", 1}, {"b", makeList(2)}}) << "{a: 1, b: [2]}";
}

void ValuesTest::textForm() {
    QFETCH(Value, value);
    QFETCH(QString, text);
    QCOMPARE(valueToText(value), text);
}

void ValuesTest::queryDescriptionText_data() {
    // The finders are described while the table is filled, so the test only has to compare two
    // texts. This needs no database, as building a Finder sends no query.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    Finder unsent;
    unsent.filter = Filter::notEquals("done", true);
    // A sort order without a second argument is ascending and prints as asc; false, as used for
    // the next finder, makes it desc.
    unsent.sortOrders = {SortOrder{"createdAt"}};
    unsent.limit = 150;
    QTest::newRow("filter, sort and limit")
        << unsent.toString() << "Finder({filter: done != true, sort: [{createdAt: asc}], limit: 150})";
    Finder latest;
    latest.sortOrders = {SortOrder{"decidedAt", false}, SortOrder{"_key"}};
    latest.limit = 50;
    QTest::newRow("two sort orders") << latest.toString()
                                     << "Finder({sort: [{decidedAt: desc}, {_key: asc}], limit: 50})";
    // Parts that aren't set are left out, so an empty finder prints just its braces.
    QTest::newRow("nothing set") << Finder{}.toString() << "Finder({})";
    QTest::newRow("equals filter") << Filter::equals("itemId", "a1").toString() << "itemId == a1";
}

void ValuesTest::queryDescriptionText() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

VELTO_TEST(ValuesTest)
#include "tst_values.moc"
