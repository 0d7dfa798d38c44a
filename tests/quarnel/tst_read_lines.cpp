#include "quarnel/api/database_factory.h"
#include "support/database_fixtures.h"
#include "support/file_fixtures.h"
#include "support/temp_dir.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace quarnel;
using namespace velto::test;

namespace {

const QString recordKey = QStringLiteral("r");

std::optional<Value> storedValue(const Database& db) {
    const std::optional<RecordSnapshot> snapshot = mainStoreRef().record(recordKey).getSnapshot(db);
    return snapshot ? std::optional<Value>(snapshot->rawValue()) : std::nullopt;
}

// Enough records of about a hundred bytes each to span many pages of the file.
constexpr int manyRecords = 300;

QString manyRecordText(int n, int salt) {
    return QString(90, QLatin1Char('a' + (n * salt) % 26));
}

// Records "r<n>" for n in [from, to), each line ended.
QByteArray manyRecordLines(int from, int to, int salt) {
    QByteArray lines;
    for (int n = from; n < to; ++n)
        lines += QStringLiteral("{\"key\":\"r%1\",\"value\":{\"n\":%2,\"t\":\"%3\"}}\n")
                     .arg(n, 4, 10, QLatin1Char('0'))
                     .arg(n * salt)
                     .arg(manyRecordText(n, salt))
                     .toUtf8();
    return lines;
}

std::vector<Value> manyRecordValues(int from, int to, int salt) {
    std::vector<Value> values;
    for (int n = from; n < to; ++n)
        values.push_back(
            Map{{QStringLiteral("n"), n * salt}, {QStringLiteral("t"), manyRecordText(n, salt)}});
    return values;
}

// The values of the main store's records in key order.
std::vector<Value> allValues(Database& db) {
    std::vector<Value> values;
    for (const RecordSnapshot& snapshot : mainStoreRef().find(db))
        values.push_back(snapshot.rawValue());
    return values;
}

} // namespace

// Records read at open keep the bytes of their line and are decoded when read: what a reader gets
// must be exactly what decoding the whole line gives, through reads, queries and compaction.
class ReadLinesTest : public QObject {
    Q_OBJECT

private slots:
    void recordReadsAsItsLineDecodes_data() {
        QTest::addColumn<QByteArray>("line");
        // Null when the line is no record.
        QTest::addColumn<Value>("expected");

        const Map plain{{QStringLiteral("a"), 1}};
        QTest::newRow("integer and double stay apart")
            << QByteArray(
                   "{\"key\":\"r\",\"value\":{\"i\":1,\"d\":1.0,\"e\":1e2,\"big\":18446744073709551615}}")
            << Value(Map{{QStringLiteral("i"), 1},
                         {QStringLiteral("d"), 1.0},
                         {QStringLiteral("e"), 100.0},
                         {QStringLiteral("big"), 18446744073709551615.0}});
        QTest::newRow("escapes in texts")
            << QByteArray("{\"key\":\"r\",\"value\":{\"t\":\"caf\\u00e9 \\\"x\\\"\\\\\\n\\ud83d\\ude00\"}}")
            << Value(Map{{QStringLiteral("t"), QStringLiteral("café \"x\"\\\n\U0001F600")}});
        QTest::newRow("tagged timestamp and blob")
            << QByteArray("{\"key\":\"r\",\"value\":{\"t\":{\"@Timestamp\":\"2026-03-09T07:05:30.250Z\"},"
                          "\"b\":{\"@Blob\":\"AQL/\"}}}")
            << Value(Map{{QStringLiteral("t"), Timestamp::parse(QStringLiteral("2026-03-09T07:05:30.250Z"))},
                         {QStringLiteral("b"), Blob(QByteArray("\x01\x02\xff"))}});
        QTest::newRow("wrapped map reads as written")
            << QByteArray("{\"key\":\"r\",\"value\":{\"@\":{\"@price\":12}}}")
            << Value(Map{{QStringLiteral("@price"), 12}});
        QTest::newRow("whole value a timestamp")
            << QByteArray("{\"key\":\"r\",\"value\":{\"@Timestamp\":\"2026-03-09T07:05:30Z\"}}")
            << Value(Timestamp::parse(QStringLiteral("2026-03-09T07:05:30Z")));
        QTest::newRow("value that is no map") << QByteArray("{\"key\":\"r\",\"value\":true}") << Value(true);
        QTest::newRow("repeated entry keeps the last value")
            << QByteArray("{\"key\":\"r\",\"value\":{\"a\":2,\"a\":1}}") << Value(plain);
        QTest::newRow("repeated value keeps the last")
            << QByteArray("{\"key\":\"r\",\"value\":{\"b\":2},\"value\":{\"a\":1}}") << Value(plain);
        QTest::newRow("last value null: no record")
            << QByteArray("{\"key\":\"r\",\"value\":{\"a\":1},\"value\":null}") << Value();
        QTest::newRow("null value after a real one: the real one")
            << QByteArray("{\"key\":\"r\",\"value\":null,\"value\":{\"a\":1}}") << Value(plain);
        QTest::newRow("wrapped null: no record")
            << QByteArray("{\"key\":\"r\",\"value\":{\"@\":null}}") << Value();
        QTest::newRow("whole line wrapped")
            << QByteArray("{\"@\":{\"key\":\"r\",\"value\":{\"a\":1}}}") << Value(plain);
    }

    void recordReadsAsItsLineDecodes() {
        QFETCH(QByteArray, line);
        QFETCH(Value, expected);
        const std::optional<Value> record = expected.isNull() ? std::nullopt : std::optional(expected);
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        writeFile(path, databaseHeader + line + '\n');

        const auto db = databaseFactoryIo().openDatabase(path);
        QCOMPARE(storedValue(*db), record);
        const std::vector<RecordSnapshot> found = mainStoreRef().find(*db);
        QCOMPARE(found.size(), record ? 1u : 0u);
        if (record)
            QCOMPARE(found.front().rawValue(), expected);

        db->compact();
        db->close();
        const auto reopened = databaseFactoryIo().openDatabase(path);
        QCOMPARE(storedValue(*reopened), record);
    }

    void laterLinesReplaceRecordsReadEarlier() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        writeFile(path, databaseHeader + "{\"key\":\"r\",\"value\":{\"n\":1}}" + '\n' +
                            "{\"key\":\"s\",\"value\":{\"n\":2}}" + '\n' +
                            "{\"key\":\"r\",\"value\":{\"n\":3}}" + '\n' +
                            "{\"key\":\"s\",\"deleted\":true}" + '\n');
        const auto db = databaseFactoryIo().openDatabase(path);
        QCOMPARE(storedValue(*db), std::optional<Value>(Map{{QStringLiteral("n"), 3}}));
        QCOMPARE(mainStoreRef().record(QStringLiteral("s")).get(*db), std::nullopt);

        // A record read from the file, then replaced in this session, reads as the new value.
        mainStoreRef().record(recordKey).put(*db, Map{{QStringLiteral("n"), 4}});
        QCOMPARE(storedValue(*db), std::optional<Value>(Map{{QStringLiteral("n"), 4}}));
    }

    // A reader without the writer's lock keeps what it read, whatever a writer then does to the file.
    void readOnlyOpenKeepsItsRecordsWhenTheFileChanges_data() {
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("cut to its header") << databaseHeader;
        QTest::newRow("emptied") << QByteArray();
        QTest::newRow("rewritten in place") << databaseHeader + manyRecordLines(0, manyRecords, 7);
    }

    void readOnlyOpenKeepsItsRecordsWhenTheFileChanges() {
        QFETCH(QByteArray, after);
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        writeFile(path, databaseHeader + manyRecordLines(0, manyRecords, 1));
        const auto db = databaseFactoryIo().openDatabase(path, {.mode = DatabaseMode::readOnly});

        writeFile(path, after);

        QCOMPARE(allValues(*db), manyRecordValues(0, manyRecords, 1));
    }

    // The writer's own changes to the file it read: cutting away a torn end, appending over it, and
    // moving a compacted file into place leave the records read before as they were.
    void writerKeepsItsRecordsThroughItsOwnChangesToTheFile() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        writeFile(path,
                  databaseHeader + manyRecordLines(0, manyRecords, 1) + "{\"key\":\"r9\",\"value\":{\"n");
        const auto db = databaseFactoryIo().openDatabase(path);
        const std::vector<Value> expected = manyRecordValues(0, manyRecords, 1);
        QCOMPARE(allValues(*db), expected);

        mainStoreRef().record(QStringLiteral("z")).put(*db, Map{{QStringLiteral("n"), -1}});
        std::vector<Value> withNew = expected;
        withNew.push_back(Map{{QStringLiteral("n"), -1}});
        QCOMPARE(allValues(*db), withNew);

        db->compact();
        QCOMPARE(allValues(*db), withNew);
        db->close();
        QCOMPARE(allValues(*databaseFactoryIo().openDatabase(path)), withNew);
    }

    // Damage among many records, where lines lie far from the end of the file, is handled as in a
    // small file: the damaged line is lost alone, or nothing counts from a zero byte on.
    void damageAmidManyRecords_data() {
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<bool>("laterRecordsCount");
        QTest::newRow("undecodable line") << QByteArray("{\"key\":\"\xff\",\"value\":{}}\n") << true;
        QTest::newRow("line that is not JSON") << QByteArray("{\"key\":\"x\",\"val\n") << true;
        QTest::newRow("empty line") << QByteArray("\n") << true;
        QTest::newRow("zero bytes") << QByteArray(4096, '\0') + "\n" << false;
    }

    void damageAmidManyRecords() {
        QFETCH(QByteArray, damage);
        QFETCH(bool, laterRecordsCount);
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        writeFile(path, databaseHeader + manyRecordLines(0, manyRecords, 1) + damage +
                            manyRecordLines(manyRecords, 2 * manyRecords, 1));

        const auto db = databaseFactoryIo().openDatabase(path);

        QCOMPARE(allValues(*db), manyRecordValues(0, laterRecordsCount ? 2 * manyRecords : manyRecords, 1));
        QCOMPARE(db->exportStat().compactCount, 1);
    }
};

VELTO_TEST(ReadLinesTest)
#include "tst_read_lines.moc"
