/*
 * Checks the reader that takes typed values out of a key-value map, and the writer that builds
 * such maps. The reader has three levels of strictness: required keys throw when absent or of the
 * wrong type, optional keys accept absence but still throw on a wrong type, and lenient keys fall
 * back in both cases. The first level runs from one table of stored values and outcomes; the
 * others are checked call by call. The last test turns lists of maps into records and back.
 */
#include "domain/enums/money_currency.h"
#include "domain/support/map_reader.h"

#include <QTest>
#include <limits>

using namespace velto;
using quarnel::makeList;

namespace {
// The three outcomes of reading one key.
enum class Outcome { value, typeError, formatError, argumentError };

// The smallest record that the list helpers can work with: they build it through the static
// fromMap and write it back through toMap.
struct Part {
    QString key;
    static Part fromMap(const Map& map) { return Part{MapReader(map).text(u"key")}; }
    Map toMap() const { return Map{{"key", key}}; }
};
} // namespace

// Lets Outcome serve as the type of a test data column. The macro specialises a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Outcome)

class TestMapReader : public QObject {
    Q_OBJECT

private slots:
    void requiredKeys_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Value>("stored");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<Value>("expected");
        QTest::newRow("text") << "text" << Value("a") << Outcome::value << Value("a");
        // A null stored value means that the key is left out of the map, so this row tests
        // absence, not a null entry.
        QTest::newRow("text missing") << "text" << Value() << Outcome::typeError << Value();
        QTest::newRow("text given a number") << "text" << Value(1) << Outcome::typeError << Value();
        QTest::newRow("number from integer") << "number" << Value(3) << Outcome::value << Value(3.0);
        QTest::newRow("number given text") << "number" << Value("3") << Outcome::typeError << Value();
        QTest::newRow("integer truncates") << "integer" << Value(4.9) << Outcome::value << Value(4);
        // Truncation goes toward zero: -4.9 gives -4, where rounding down would give -5.
        QTest::newRow("integer truncates toward zero")
            << "integer" << Value(-4.9) << Outcome::value << Value(-4);
        QTest::newRow("integer given bool") << "integer" << Value(true) << Outcome::typeError << Value();
        QTest::newRow("integer beyond 64 bits") << "integer" << Value(1e19) << Outcome::typeError << Value();
        QTest::newRow("integer below 64 bits") << "integer" << Value(-1e19) << Outcome::typeError << Value();
        // 2^63 is one more than the largest qint64, and converting it would be undefined
        // behaviour, so the range has to be checked before the cast. The lower end, -2^63, fits
        // exactly and is accepted further down.
        QTest::newRow("integer at 2^63")
            << "integer" << Value(9223372036854775808.0) << Outcome::typeError << Value();
        QTest::newRow("integer infinite")
            << "integer" << Value(std::numeric_limits<double>::infinity()) << Outcome::typeError << Value();
        QTest::newRow("integer not a number")
            << "integer" << Value(std::numeric_limits<double>::quiet_NaN()) << Outcome::typeError << Value();
        QTest::newRow("integer at -2^63") << "integer" << Value(-9223372036854775808.0) << Outcome::value
                                          << Value(std::numeric_limits<qint64>::min());
        QTest::newRow("boolean") << "boolean" << Value(false) << Outcome::value << Value(false);
        QTest::newRow("boolean given number") << "boolean" << Value(0) << Outcome::typeError << Value();
        QTest::newRow("map given list") << "map" << Value(List()) << Outcome::typeError << Value();
        QTest::newRow("list") << "list" << Value(makeList(1, "a")) << Outcome::value
                              << Value(makeList(1, "a"));
        QTest::newRow("date") << "dateTime" << Value("2025-09-05T14:30:00.000") << Outcome::value
                              << Value("2025-09-05T14:30:00.000");
        // These rows rely on a local zone where clocks jump from 02:00 to 03:00 on 4 April 2021.
        // The time 02:30 does not exist there and moves on by the missing hour to 03:30, while
        // 01:59:59.999 stays as it is.
        QTest::newRow("date in the spring-forward gap moves past it")
            << "dateTime" << Value("2021-04-04T02:30:00.000") << Outcome::value
            << Value("2021-04-04T03:30:00.000");
        QTest::newRow("date just before the gap") << "dateTime" << Value("2021-04-04T01:59:59.999")
                                                  << Outcome::value << Value("2021-04-04T01:59:59.999");
        // When clocks go back, 01:30 happens twice. The local text carries no offset, so it reads
        // back the same whichever of the two is chosen.
        QTest::newRow("date in the repeated autumn hour")
            << "dateTime" << Value("2021-10-31T01:30:00.000") << Outcome::value
            << Value("2021-10-31T01:30:00.000");
        // April has 30 days, so this is an error in the text itself; the adjustment for the gap
        // must not turn it into a valid date.
        QTest::newRow("date with a bad day does not read")
            << "dateTime" << Value("2021-04-31T02:30:00.000") << Outcome::formatError << Value();
        QTest::newRow("date that does not parse")
            << "dateTime" << Value("ayer") << Outcome::formatError << Value();
        QTest::newRow("date given number") << "dateTime" << Value(5) << Outcome::typeError << Value();
        QTest::newRow("enum") << "enum" << Value("usd") << Outcome::value << Value("usd");
        // An unknown name is the right type but not an allowed value, so it raises an argument
        // error, where a number in place of text raises a type error.
        QTest::newRow("enum unknown name") << "enum" << Value("eur") << Outcome::argumentError << Value();
    }
    void requiredKeys() {
        QFETCH(QString, kind);
        QFETCH(Value, stored);
        QFETCH(Outcome, outcome);
        QFETCH(Value, expected);
        // The unrelated entry keeps the map from being empty when the key under test is left out.
        Map map{{"other", 1}};
        if (!stored.isNull())
            map.insert(QStringLiteral("key"), stored);
        const MapReader reader(map);
        // Each kind is returned as a Value so that a single expected column serves them all. Dates
        // are compared by their ISO text and enums by their name.
        const auto read = [&]() -> Value {
            if (kind == u"text")
                return reader.text(u"key");
            if (kind == u"number")
                return reader.number(u"key");
            if (kind == u"integer")
                return reader.integer(u"key");
            if (kind == u"boolean")
                return reader.boolean(u"key");
            if (kind == u"map")
                return reader.map(u"key");
            if (kind == u"list")
                return reader.list(u"key");
            if (kind == u"dateTime")
                return reader.dateTime(u"key").toIsoString();
            return moneyCurrencyNames.name(reader.strictEnum(u"key", moneyCurrencyNames));
        };
        // The read happens inside each check, not before the switch, because an exception has to
        // be raised within the macro that expects it.
        switch (outcome) {
        case Outcome::value:
            QCOMPARE(read(), expected);
            break;
        case Outcome::typeError:
            QVERIFY_THROWS_EXCEPTION(TypeError, read());
            break;
        case Outcome::formatError:
            QVERIFY_THROWS_EXCEPTION(FormatError, read());
            break;
        case Outcome::argumentError:
            QVERIFY_THROWS_EXCEPTION(ArgumentError, read());
            break;
        }
    }

    void typeErrorNamesTheKey() {
        try {
            MapReader(Map{{"price", "10"}}).number(u"price");
            QFAIL("expected a type error");
        } catch (const TypeError& error) {
            // The message has to name both the key and the type found, since the reader's caller
            // may be handling a map with many keys.
            QVERIFY(error.message().contains(u"price"));
            QVERIFY(error.message().contains(u"String"));
        }
    }

    void optionalKeys() {
        // Two kinds of absence are used below: "nothing" is present but null, and "missing" has no
        // entry. Optional reads treat them alike.
        const Map map{{"nothing", nullptr}, {"count", 2.7}, {"word", 3}};
        const MapReader reader(map);
        QCOMPARE(reader.optText(u"missing", "fallback"), QStringLiteral("fallback"));
        QCOMPARE(reader.optTextOrNone(u"nothing"), std::nullopt);
        QCOMPARE(reader.optNumber(u"nothing", 5), 5.0);
        // The optional read truncates like the required one, so 2.7 gives 2 and not 3.
        QCOMPARE(reader.optInteger(u"count", 0), qint64(2));
        QCOMPARE(reader.optIntegerOrNone(u"missing"), std::nullopt);
        QCOMPARE(reader.optBool(u"missing", true), true);
        QVERIFY(reader.optList(u"nothing").isEmpty());
        QCOMPARE(reader.optMap(u"missing"), std::nullopt);
        QCOMPARE(reader.optDateTime(u"nothing"), std::nullopt);
        // The fallback covers absence alone. A value that is present but of the wrong type, or a
        // date text that does not parse, still throws.
        QVERIFY_THROWS_EXCEPTION(TypeError, reader.optText(u"word"));
        QVERIFY_THROWS_EXCEPTION(TypeError, reader.optBool(u"count", false));
        QVERIFY_THROWS_EXCEPTION(FormatError, MapReader(Map{{"at", "ayer"}}).optDateTime(u"at"));
    }

    void lenientKeys() {
        const Map map{{"yes", true}, {"textYes", "true"}, {"one", 1}, {"word", "w"}, {"date", "2025-09-05"}};
        const MapReader reader(map);
        QVERIFY(reader.flag(u"yes"));
        // A flag is set by a real boolean true and nothing looser: the text "true", the number 1
        // and a missing key all read as false.
        QVERIFY(!reader.flag(u"textYes"));
        QVERIFY(!reader.flag(u"one"));
        QVERIFY(!reader.flag(u"missing"));
        QCOMPARE(reader.lenientText(u"one", "fb"), QStringLiteral("fb"));
        QCOMPARE(reader.lenientText(u"word", "fb"), QStringLiteral("w"));
        QCOMPARE(reader.lenientNumber(u"word", 9), 9.0);
        QCOMPARE(reader.lenientNumber(u"one", 9), 1.0);
        // Text that is no date and a value that is no text both give nullopt here, where the
        // optional read would throw.
        QCOMPARE(reader.lenientDateTime(u"word"), std::nullopt);
        QCOMPARE(reader.lenientDateTime(u"one"), std::nullopt);
        QCOMPARE(reader.lenientDateTime(u"date"), DateTime::local(2025, 9, 5));
        // An unknown name and a value of the wrong type both give the fallback. The last check
        // uses a known name, which shows that the fallback does not win over good data.
        QCOMPARE(reader.lenientEnum(u"word", fxBookNames, FxBook::dof), FxBook::dof);
        QCOMPARE(reader.lenientEnum(u"one", fxBookNames, FxBook::dof), FxBook::dof);
        QCOMPARE(MapReader(Map{{"book", "internal"}}).lenientEnum(u"book", fxBookNames, FxBook::dof),
                 FxBook::internal);
    }

    void writerKeepsOrderAndWritesNulls() {
        const std::optional<QString> noText;
        const std::optional<DateTime> noDate;
        const Map written = MapWriter()
                                .add("b", 1)
                                .add("a", noText)
                                .add("c", std::optional<double>(2.5))
                                .add("d", DateTime::local(2025, 9, 5, 14, 30, 0, 1, 2))
                                .add("e", noDate)
                                .add("b", 3)
                                .take();
        // Writing "b" a second time replaces its value with 3 but keeps its first place, so the
        // keys stay in the order they were first added.
        QCOMPARE(written.keys(), (std::vector<QString>{"b", "a", "c", "d", "e"}));
        QCOMPARE(written.value(u"b"), Value(3));
        QCOMPARE(written.value(u"a"), Value());
        // Reading an absent key could also give a null value, so contains is what proves that an
        // empty optional is written as a null entry and not skipped.
        QVERIFY(written.contains(u"a"));
        QCOMPARE(written.value(u"c"), Value(2.5));
        // One millisecond and two microseconds make the six digits 001002.
        QCOMPARE(written.value(u"d"), Value("2025-09-05T14:30:00.001002"));
        QCOMPARE(written.value(u"e"), Value());
    }

    void recordLists() {
        const List list = makeList(Map{{"key", "x"}}, Map{{"key", "y"}});
        const std::vector<Part> parts = recordsOf<Part>(u"parts", list);
        QCOMPARE(parts.size(), size_t(2));
        QCOMPARE(parts[1].key, QStringLiteral("y"));
        // Writing the records back gives the original list, in the same order.
        QCOMPARE(mapsOf(parts), list);
        // A single element that is not a map refuses the whole list; the good record before it is
        // not returned.
        QVERIFY_THROWS_EXCEPTION(TypeError, recordsOf<Part>(u"parts", makeList(Map{{"key", "x"}}, "y")));
    }
};

VELTO_TEST(TestMapReader)
#include "tst_map_reader.moc"
