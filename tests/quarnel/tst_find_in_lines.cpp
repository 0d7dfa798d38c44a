/*
 * Runs each query against two databases holding the same records: one opened from a file the test
 * has just written, the other filled through put in the same session. A data row gives record
 * values as JSON text, a Finder and the keys expected, in order. The test writes the values as
 * lines after the header, opens the file, copies the records it finds there into the second
 * database, and holds the results of both to the one expected list.
 */
#include "quarnel/api/database_factory.h"
#include "support/database_fixtures.h"
#include "support/file_fixtures.h"
#include "support/temp_dir.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace quarnel;
using namespace velto::test;

namespace {

// Keeps the order in which find returns the records, so comparing the list checks selection and
// sorting at once.
QStringList foundKeys(const Database& db, const Finder& finder) {
    QStringList keys;
    for (const RecordSnapshot& snapshot : mainStoreRef().find(db, finder))
        keys << snapshot.key().toText();
    return keys;
}

Finder filterBy(Filter filter) {
    return Finder{std::move(filter), {}, std::nullopt};
}

Finder sortBy(const QString& field, bool ascending = true) {
    return Finder{std::nullopt, {SortOrder{field, ascending}}, std::nullopt};
}

} // namespace

// Queries read only the fields they name from the lines of records read at open; they must find and
// order exactly what they would on the decoded records.
class FindInLinesTest : public QObject {
    Q_OBJECT

private slots:
    void findsAsOnDecodedRecords_data() {
        QTest::addColumn<QByteArrayList>("values");
        QTest::addColumn<Finder>("finder");
        // Keys are "r0", "r1"... in the order of the values.
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("escapes in texts")
            << QByteArrayList{"{\"t\":\"caf\\u00e9 \\\"x\\\"\"}", "{\"t\":\"café x\"}"}
            << filterBy(Filter::equals(QStringLiteral("t"), QStringLiteral("café \"x\"")))
            << QStringList{"r0"};
        QTest::newRow("escaped entry name")
            << QByteArrayList{"{\"n\\u0061me\":\"x\"}", "{\"name\":\"y\"}"}
            << filterBy(Filter::equals(QStringLiteral("name"), QStringLiteral("x"))) << QStringList{"r0"};
        // U+FF21 sorts after the surrogates of U+1F600 by UTF-16 code units, before it by code points.
        QTest::newRow("texts sort by UTF-16 code units")
            << QByteArrayList{"{\"t\":\"\xef\xbc\xa1\"}", "{\"t\":\"\xf0\x9f\x98\x80\"}", "{\"t\":\"z\"}"}
            << sortBy(QStringLiteral("t")) << QStringList{"r2", "r1", "r0"};
        // Numbers compare by value across integer and double, so 1 finds 1.0; the text "1" is no
        // number and does not match.
        QTest::newRow("integer equals double")
            << QByteArrayList{"{\"n\":1}", "{\"n\":1.0}", "{\"n\":1.5}", "{\"n\":\"1\"}"}
            << filterBy(Filter::equals(QStringLiteral("n"), 1)) << QStringList{"r0", "r1"};
        // Sorting is descending here: 2, 1.5, 1, and then the record without the field, which
        // ranks below the numbers.
        QTest::newRow("integers and doubles sort together")
            << QByteArrayList{"{\"n\":2}", "{\"n\":1.5}", "{\"n\":1}", "{}"}
            << sortBy(QStringLiteral("n"), false) << QStringList{"r0", "r1", "r2", "r3"};
        // The kind of a value decides before its content: the text "2020" comes last although it
        // would precede both dates if they were compared as texts.
        QTest::newRow("tagged timestamp sorts as a timestamp, before texts")
            << QByteArrayList{"{\"t\":\"2020\"}", "{\"t\":{\"@Timestamp\":\"2026-03-09T07:05:30Z\"}}",
                              "{\"t\":{\"@Timestamp\":\"2021-01-01T00:00:00Z\"}}"}
            << sortBy(QStringLiteral("t")) << QStringList{"r2", "r1", "r0"};
        // The sought text equals the one inside the tag, so finding r0 would mean that the tag's
        // content had been taken for the field's value.
        QTest::newRow("tag that does not read stays a map and never equals")
            << QByteArrayList{"{\"t\":{\"@Timestamp\":\"never\"}}", "{\"t\":\"never\"}"}
            << filterBy(Filter::equals(QStringLiteral("t"), QStringLiteral("never"))) << QStringList{"r1"};
        // The path names "@price" directly in both records: the "@" entry around the map of r0 is
        // not a step of the path.
        QTest::newRow("wrapped value map")
            << QByteArrayList{"{\"@\":{\"@price\":12}}", "{\"@price\":12,\"b\":1}"}
            << filterBy(Filter::equals(QStringLiteral("@price"), 12)) << QStringList{"r0", "r1"};
        QTest::newRow("wrapped map inside a field")
            << QByteArrayList{"{\"p\":{\"@\":{\"@x\":1}}}", "{\"p\":{\"@x\":1}}"}
            << filterBy(Filter::equals(QStringLiteral("p.@x"), 1)) << QStringList{"r0", "r1"};
        // The 2 of r1 comes first and is replaced by 1, so stopping at the first entry with the
        // name would find the wrong record.
        QTest::newRow("repeated entry reads its last value")
            << QByteArrayList{"{\"a\":1,\"a\":2}", "{\"a\":2,\"a\":1}"}
            << filterBy(Filter::equals(QStringLiteral("a"), 2)) << QStringList{"r0"};
        // A number in a path is a list index counted from zero, so l.1.q looks into the second
        // element. r1 has a 4 too, but at index 0.
        QTest::newRow("path through lists and maps")
            << QByteArrayList{"{\"l\":[{\"q\":3},{\"q\":4}]}", "{\"l\":[{\"q\":4}]}"}
            << filterBy(Filter::equals(QStringLiteral("l.1.q"), 4)) << QStringList{"r0"};
        // The "@" step stands for the elements of a list; r2 holds "b" as a plain text, not in a
        // list, and is not found.
        QTest::newRow("any list element")
            << QByteArrayList{"{\"tags\":[\"a\",\"b\"]}", "{\"tags\":[\"c\"]}", "{\"tags\":\"b\"}"}
            << filterBy(Filter::equals(QStringLiteral("tags.@"), QStringLiteral("b"))) << QStringList{"r0"};
        QTest::newRow("name with dots in backticks")
            << QByteArrayList{"{\"a.b\":1}", "{\"a\":{\"b\":1}}"}
            << filterBy(Filter::equals(QStringLiteral("`a.b`"), 1)) << QStringList{"r0"};
        QTest::newRow("not equals keeps missing fields")
            << QByteArrayList{"{\"e\":\"x\"}", "{}", "{\"e\":null}", "{\"e\":\"y\"}"}
            << filterBy(Filter::notEquals(QStringLiteral("e"), QStringLiteral("x")))
            << QStringList{"r1", "r2", "r3"};
        // Ranking the maps by the number inside them would put r0 first. The expected order is
        // that of the second sort, key descending, which decides where the first leaves a tie.
        QTest::newRow("whole value") << QByteArrayList{"{\"a\":1}", "{\"a\":2}"}
                                     << Finder{std::nullopt,
                                               {SortOrder{QStringLiteral("_value"), true},
                                                SortOrder{QStringLiteral("_key"), false}},
                                               std::nullopt}
                                     << QStringList{"r1", "r0"};
        // The filter leaves r0, r2 and r3, the sort makes that r2, r0, r3, and the limit of 2
        // drops r3. Cutting before sorting would give the same two here only by the order of the
        // lines.
        QTest::newRow("filter and sort on other fields, limited")
            << QByteArrayList{"{\"e\":\"p\",\"c\":\"b\"}", "{\"e\":\"q\",\"c\":\"a\"}",
                              "{\"e\":\"p\",\"c\":\"a\"}", "{\"e\":\"p\",\"c\":\"c\"}"}
            << Finder{Filter::equals(QStringLiteral("e"), QStringLiteral("p")),
                      {SortOrder{QStringLiteral("c"), true}},
                      2}
            << QStringList{"r2", "r0"};
    }

    void findsAsOnDecodedRecords() {
        QFETCH(QByteArrayList, values);
        QFETCH(Finder, finder);
        QFETCH(QStringList, expected);
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("read.db"));
        QByteArray content = databaseHeader;
        // The values go in as raw text, not through the JSON writer, so that escapes, repeated
        // names and number spellings such as 1.0 reach the reader as the row wrote them.
        for (qsizetype i = 0; i < values.size(); ++i)
            content += "{\"key\":\"r" + QByteArray::number(i) + "\",\"value\":" + values[i] + "}\n";
        writeFile(path, content);
        const auto read = databaseFactoryIo().openDatabase(path);

        // The same records put in this session are held decoded.
        const auto decoded = databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("put.db")));
        // A find without a Finder gives the whole store, so the copy takes over the records under
        // their own keys.
        for (const RecordSnapshot& snapshot : mainStoreRef().find(*read))
            mainStoreRef().record(snapshot.key()).put(*decoded, snapshot.value());
        // A line lost on reading would be missing from both databases, and a row that does not
        // expect its key could still pass.
        QCOMPARE(mainStoreRef().count(*decoded), values.size());

        // Both are held to the fixed list and not just to each other, so a mistake they share
        // shows up as well.
        QCOMPARE(foundKeys(*read, finder), expected);
        QCOMPARE(foundKeys(*decoded, finder), expected);
        // Again, from what the first queries kept.
        QCOMPARE(foundKeys(*read, finder), expected);
        QCOMPARE(foundKeys(*decoded, finder), expected);
    }
};

VELTO_TEST(FindInLinesTest)
#include "tst_find_in_lines.moc"
