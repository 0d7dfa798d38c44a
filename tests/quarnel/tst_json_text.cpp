/*
 * Checks the JSON writer and the parser, first apart and then together. writeJson and appendJson
 * are held to exact bytes and JsonParser to exact values; the last two tests then send values
 * through text and text through values, and expect nothing to change. Refusals count as behaviour
 * too: a value without a JSON form raises ArgumentError and invalid text raises FormatError, after
 * which the buffer is unchanged and the parser still works. Some tests parse several times with
 * one parser, because it remembers keys from one text to the next.
 */
#include "quarnel/api/errors.h"
#include "quarnel/json_text.h"
#include "quarnel/value_rules.h"
#include "support/value_metatypes.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace quarnel;

namespace {

// Reads up to the first zero unit, so a text that contains U+0000 cannot be built here alone; the
// caller has to append that character.
QString text(const char16_t* units) {
    return QString::fromUtf16(units);
}

// Wraps the text in lists and maps by turns, starting with a list: depth 3 gives [{"x":["leaf"]}],
// and depth 0 the bare text.
Value nestedAroundText(int depth) {
    Value value = "leaf";
    for (int level = 0; level < depth; ++level)
        value = (level % 2 == 0) ? Value(List{value}) : Value(Map{{"x", value}});
    return value;
}

} // namespace

// Qt Test runs a slot that has a _data twin once for each row. QFETCH finds a column by the name
// of the variable, so names and types here must agree with those given to addColumn.
class JsonTextTest : public QObject {
    Q_OBJECT

private slots:
    void writesExactBytes_data();
    void writesExactBytes();
    void refusesValuesWithoutJsonForm_data();
    void refusesValuesWithoutJsonForm();
    void appendsAfterWhatTheBufferHolds();

    void readsKindsOfNumbers_data();
    void readsKindsOfNumbers();
    void readsTextsAndKeyOrder();
    void repeatedKeyKeepsFirstPlaceAndLastValue_data();
    void repeatedKeyKeepsFirstPlaceAndLastValue();
    void keysOfOneParserStayApart();
    void refusesInvalidText_data();
    void refusesInvalidText();

    void writeThenReadGivesTheSameValue_data();
    void writeThenReadGivesTheSameValue();
    void readThenWriteGivesTheSameText_data();
    void readThenWriteGivesTheSameText();
};

void JsonTextTest::writesExactBytes_data() {
    QTest::addColumn<Value>("value");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("null") << Value() << QByteArray("null");
    QTest::newRow("booleans") << Value(makeList(true, false)) << QByteArray("[true,false]");
    // Both ends of qint64 must be written as integers; on the way through a double the largest
    // would be rounded up to 9223372036854775808.
    QTest::newRow("integers") << Value(makeList(0, -42, std::numeric_limits<qint64>::max(),
                                                std::numeric_limits<qint64>::min()))
                              << QByteArray("[0,-42,9223372036854775807,-9223372036854775808]");
    // Without the ".0" the text would read back as the integer 10.
    QTest::newRow("whole double keeps its point") << Value(10.0) << QByteArray("10.0");
    QTest::newRow("negative zero") << Value(-0.0) << QByteArray("-0.0");
    // The sum is not the double nearest to 0.3, and it takes all 17 digits to tell the two apart.
    QTest::newRow("shortest round trip") << Value(0.1 + 0.2) << QByteArray("0.30000000000000004");
    // The exponent already marks the number as a double, so no ".0" is added.
    QTest::newRow("large double with exponent") << Value(1e21) << QByteArray("1e+21");
    QTest::newRow("small double with exponent") << Value(1.5e-7) << QByteArray("1.5e-07");
    QTest::newRow("large whole double") << Value(123456789012.0) << QByteArray("123456789012.0");
    QTest::newRow("quote and backslash")
        << Value(text(u"say \"hi\" \\ bye")) << QByteArray(R"("say \"hi\" \\ bye")");
    QTest::newRow("short control escapes") << Value(text(u"\b\f\n\r\t")) << QByteArray(R"("\b\f\n\r\t")");
    QTest::newRow("other control characters")
        << Value(text(u"a\u0001b\u001f") + QChar(0)) << QByteArray(R"("a\u0001b\u001f\u0000")");
    QTest::newRow("slash and delete as they are") << Value(text(u"a/b\u007f")) << QByteArray("\"a/b\x7f\"");
    // The literal is split where a hex digit follows a \x escape: in "\xb1and" the "a" would be
    // taken as part of the escape.
    QTest::newRow("non-ASCII as UTF-8") << Value(text(u"Año ñandú €5 😀"))
                                        << QByteArray("\"A\xc3\xb1o \xc3\xb1"
                                                      "and\xc3\xba \xe2\x82\xac"
                                                      "5 \xf0\x9f\x98\x80\"");
    // A surrogate without its partner has no UTF-8 form, so U+FFFD, bytes EF BF BD, is written in
    // its place. Such a text does not survive writing and reading.
    QTest::newRow("lone surrogate becomes the replacement character") << Value(QString(QChar(0xD800)) + "ab")
                                                                      << QByteArray("\"\xef\xbf\xbd"
                                                                                    "ab\"");
    // Each character to escape follows seven plain ones, at indexes 7, 15 and 23, so it is the
    // last in a group of eight; five plain characters remain as a tail.
    QTest::newRow("escapes inside long plain runs") << Value(text(u"abcdefg\"hijklmn\\opqrstu\nvwxyz"))
                                                    << QByteArray(R"("abcdefg\"hijklmn\\opqrstu\nvwxyz")");
    // The keys are out of alphabetical order on both levels, so a writer that sorted them would
    // fail here.
    QTest::newRow("nestedAroundText maps keep key order")
        << Value(Map{{"z", 1}, {"a", makeList(Map{{"m", nullptr}, {"b", 2.5}}, List{}, Map{})}})
        << QByteArray(R"({"z":1,"a":[{"m":null,"b":2.5},[],{}]})");
    QTest::newRow("keys are escaped too")
        << Value(Map{{text(u"a\"b\n"), 1}}) << QByteArray(R"({"a\"b\n":1})");
}

void JsonTextTest::writesExactBytes() {
    QFETCH(Value, value);
    QFETCH(QByteArray, json);
    QCOMPARE(writeJson(value), json);
}

void JsonTextTest::refusesValuesWithoutJsonForm_data() {
    QTest::addColumn<Value>("value");
    // The NaN sits inside a map behind a valid element, so it is found only after part of the
    // value has been gone through.
    QTest::newRow("NaN") << Value(makeList(1, Map{{"a", std::nan("")}}));
    QTest::newRow("infinity") << Value(std::numeric_limits<double>::infinity());
    QTest::newRow("negative infinity") << Value(-std::numeric_limits<double>::infinity());
    QTest::newRow("timestamp not encoded") << Value(Map{{"at", Timestamp(0, 0)}});
    QTest::newRow("blob not encoded") << Value(makeList(Blob()));
}

void JsonTextTest::refusesValuesWithoutJsonForm() {
    QFETCH(Value, value);
    QVERIFY_THROWS_EXCEPTION(ArgumentError, writeJson(value));
    // A refused value leaves the buffer as it was.
    QByteArray buffer("{\"version\":1}\n");
    // Appending may fail halfway, as in the NaN row, where 1 comes before the refused element;
    // nothing of the begun output may stay behind.
    const QByteArray before = buffer;
    QVERIFY_THROWS_EXCEPTION(ArgumentError, appendJson(buffer, value));
    QCOMPARE(buffer, before);
}

void JsonTextTest::appendsAfterWhatTheBufferHolds() {
    QByteArray buffer;
    for (int line = 0; line < 3; ++line) {
        appendJson(buffer, Map{{"key", line}, {"value", QString(300, QLatin1Char('x'))}});
        buffer.append('\n');
    }
    // Three lines, each ended by a line break, split into four parts with an empty one at the end.
    // A raw line break inside the JSON would raise the count.
    const QList<QByteArray> lines = buffer.split('\n');
    QCOMPARE(lines.size(), 4);
    for (int line = 0; line < 3; ++line)
        QCOMPARE(lines[line], writeJson(Map{{"key", line}, {"value", QString(300, QLatin1Char('x'))}}));
    QVERIFY(lines[3].isEmpty());
}

void JsonTextTest::readsKindsOfNumbers_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Value>("value");
    QTest::newRow("integer") << QByteArray("10") << Value(10);
    QTest::newRow("whole double") << QByteArray("10.0") << Value(10.0);
    QTest::newRow("exponent makes a double") << QByteArray("1e2") << Value(100.0);
    QTest::newRow("largest integer") << QByteArray("9223372036854775807")
                                     << Value(std::numeric_limits<qint64>::max());
    QTest::newRow("smallest integer")
        << QByteArray("-9223372036854775808") << Value(std::numeric_limits<qint64>::min());
    // This is 2^63, one more than qint64 can hold. It is read as a double, which represents it
    // exactly, instead of being refused or wrapping round.
    QTest::newRow("above the integers") << QByteArray("9223372036854775808") << Value(9223372036854775808.0);
    QTest::newRow("blanks around") << QByteArray(" \t[ 1 , 2.5 ]\n") << Value(makeList(1, 2.5));
}

void JsonTextTest::readsKindsOfNumbers() {
    QFETCH(QByteArray, json);
    QFETCH(Value, value);
    JsonParser parser;
    const Value parsed = parser.parse(json);
    QCOMPARE(parsed, value);
    // Compared on its own, so that 10 and 10.0 are told apart whatever equality of values makes of
    // them.
    QCOMPARE(parsed.type(), value.type());
}

void JsonTextTest::readsTextsAndKeyOrder() {
    JsonParser parser;
    const Value parsed = parser.parse(R"({"z":"\u00e9\ud83d\ude00","a":"tab\there","m":"ñ","":null})");
    const Map& map = parsed.toMap();
    QCOMPARE(map.keys(), (std::vector<QString>{"z", "a", "m", ""}));
    QCOMPARE(map.value(u"z"), Value(text(u"é😀")));
    QCOMPARE(map.value(u"a"), Value("tab\there"));
    QCOMPARE(map.value(u"m"), Value(text(u"ñ")));
    QVERIFY(map.contains(u""));

    // -0.0 and 0.0 compare equal as doubles, so only the sign bit shows whether the minus was
    // kept.
    const Value negativeZero = parser.parse("-0.0");
    QVERIFY(negativeZero.isDouble());
    QVERIFY(std::signbit(negativeZero.toDouble()));
}

void JsonTextTest::repeatedKeyKeepsFirstPlaceAndLastValue_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("short key") << "a";
    QTest::newRow("key too long to be shared") << QString(80, QLatin1Char('k'));
}

// The second pass uses the same parser, which by then has met these keys, and must give the same
// result. The size check rules out a second entry for the repeated key.
void JsonTextTest::repeatedKeyKeepsFirstPlaceAndLastValue() {
    QFETCH(QString, key);
    const QByteArray json = "{\"" + key.toUtf8() + "\":1,\"b\":2,\"" + key.toUtf8() + "\":3}";
    JsonParser parser;
    for (int pass = 0; pass < 2; ++pass) {
        const Value parsed = parser.parse(json);
        QCOMPARE(parsed, Value(Map{{key, 3}, {"b", 2}}));
        QCOMPARE(parsed.toMap().size(), 2);
    }
}

void JsonTextTest::keysOfOneParserStayApart() {
    JsonParser parser;
    // Texts of different shapes in turn, so that remembered keys meet other keys at their places.
    for (int round = 0; round < 3; ++round) {
        // The same keys return at other positions and depths, so a key wrongly taken from an
        // earlier text would change the map.
        QCOMPARE(parser.parse(R"({"ab":1,"cd":{"ef":2}})"), Value(Map{{"ab", 1}, {"cd", Map{{"ef", 2}}}}));
        QCOMPARE(parser.parse(R"({"cd":1,"ab":[{"ab":2,"cd":3}]})"),
                 Value(Map{{"cd", 1}, {"ab", makeList(Map{{"ab", 2}, {"cd", 3}})}}));
        QCOMPARE(parser.parse(R"({"ab":true})"), Value(Map{{"ab", true}}));
    }
    // More distinct keys than the parser keeps, with a repeated one among the last.
    QByteArray many = "{";
    Map expected;
    for (int i = 0; i < 5000; ++i) {
        many += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        expected.insert(QStringLiteral("k%1").arg(i), i);
    }
    many += "\"k4999\":-1}";
    // Inserting a key that is there replaces its value, so the expected map keeps 5000 entries and
    // k4999 goes from 4999 to -1, as the repeated entry in the text demands.
    expected.insert(QStringLiteral("k4999"), -1);
    for (int pass = 0; pass < 2; ++pass)
        QCOMPARE(parser.parse(many), Value(expected));
}

void JsonTextTest::refusesInvalidText_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank") << QByteArray("  ");
    QTest::newRow("unclosed object") << QByteArray("{\"key\":\"a\"");
    QTest::newRow("missing value") << QByteArray("{\"a\":}");
    QTest::newRow("trailing comma") << QByteArray("[1,]");
    // A text holds exactly one value; anything but blanks after it is an error.
    QTest::newRow("two values") << QByteArray("{} {}");
    QTest::newRow("bad literal") << QByteArray("nul");
    QTest::newRow("NaN") << QByteArray("NaN");
    // The byte FF occurs nowhere in valid UTF-8.
    QTest::newRow("malformed UTF-8") << QByteArray("\"\xff\"");
    QTest::newRow("single quotes") << QByteArray("{'a':1}");
    // The brackets are balanced, so depth is the only reason to refuse this text.
    QTest::newRow("nested too deep") << QByteArray(2000, '[') + QByteArray(2000, ']');
}

void JsonTextTest::refusesInvalidText() {
    QFETCH(QByteArray, json);
    JsonParser parser;
    QVERIFY_THROWS_EXCEPTION(FormatError, parser.parse(json));
    // The parser still reads after a refusal.
    QCOMPARE(parser.parse("[1]"), Value(makeList(1)));
}

void JsonTextTest::writeThenReadGivesTheSameValue_data() {
    QTest::addColumn<Value>("value");
    // Collects the 32 units from U+0000 to U+001F, so the escapes with a short form and those
    // without are both read back.
    QString controls;
    for (char16_t unit = 0; unit < 0x20; ++unit)
        controls += QChar(unit);
    QTest::newRow("every kind") << Value(Map{{"n", nullptr},
                                             {"b", true},
                                             {"i", -7},
                                             {"d", 7.0},
                                             {"t", text(u"ñ 😀 \"q\" \\")},
                                             {"l", makeList(1, 1.0, makeList())},
                                             {"m", Map{{"z", 1}, {"a", 2}}}});
    QTest::newRow("control characters") << Value(controls);
    // Includes the smallest positive double, the largest finite one and the negative normal one
    // nearest to zero, where digits or range are most easily lost.
    QTest::newRow("extreme doubles") << Value(
        makeList(5e-324, 1.7976931348623157e308, -2.2250738585072014e-308, 0.1 + 0.2, 1e16, 123456.789e-20));
    // 2^53 + 1 is the first positive integer a double cannot hold, so a detour through double
    // would change it.
    QTest::newRow("extreme integers") << Value(makeList(
        std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), (qint64(1) << 53) + 1));
    // The record's own map adds a level around a value that is already maxValueDepth deep, so the
    // parser's limit has to lie above that depth.
    QTest::newRow("deepest writable value in a record line")
        << Value(Map{{"key", "k"}, {"store", "s"}, {"value", nestedAroundText(maxValueDepth)}});
}

void JsonTextTest::writeThenReadGivesTheSameValue() {
    QFETCH(Value, value);
    JsonParser parser;
    const Value read = parser.parse(writeJson(value));
    QCOMPARE(read, value);
    // Comparing the texts as well shows a changed order of entries or kind of number directly.
    QCOMPARE(writeJson(read), writeJson(value));
}

void JsonTextTest::readThenWriteGivesTheSameText_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("header") << QByteArray(R"({"version":1,"quarnel":1})");
    QTest::newRow("record line") << QByteArray(
        R"({"key":"a1","store":"items","value":{"id":"a1","price":12.5,"qty":3,"tags":["x"],"meta":{}}})");
    QTest::newRow("deletion") << QByteArray(R"({"key":"a1","deleted":true,"store":"items"})");
    QTest::newRow("non-ASCII") << QByteArray("{\"name\":\"Caf\xc3\xa9 \xf0\x9f\x98\x80\"}");
}

void JsonTextTest::readThenWriteGivesTheSameText() {
    QFETCH(QByteArray, json);
    JsonParser parser;
    QCOMPARE(writeJson(parser.parse(json)), json);
}

VELTO_TEST(JsonTextTest)
#include "tst_json_text.moc"
