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
};

VELTO_TEST(ReadLinesTest)
#include "tst_read_lines.moc"
