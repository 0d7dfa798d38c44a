/*
 * Pins the exact bytes that a quarnel database writes to its file, and what comes back when the
 * file is read again. The cases open a database in a fresh temporary folder, change it through
 * store references, and compare the whole file with literal JSON lines or the value read after a
 * reopen. The expected text therefore fixes field order, key order, escaping and number form along
 * with the records.
 */
#include "quarnel/api/database_factory.h"
#include "support/database_fixtures.h"
#include "support/file_fixtures.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QtTest>
#include <cmath>

using namespace quarnel;
using namespace velto::test;

namespace {} // namespace

class FileFormatTest : public QObject {
    Q_OBJECT

private slots:
    // The sub folder does not exist yet, so opening has to create it as well as the file. The
    // header counts as a line: a database without records reports a lineCount of 1.
    void newDatabaseHoldsOnlyTheHeader() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("sub/velto.db"));
        const auto db = databaseFactoryIo().openDatabase(path);
        QCOMPARE(writtenBytes(path), databaseHeader);
        QCOMPARE(db->exportStat().lineCount, 1);
        QCOMPARE(db->version(), 1);
    }

    void sessionOfWritesAppendsExactLines() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const auto db = databaseFactoryIo().openDatabase(path);
        const StoreRef items = stringMapStoreFactory.store(QStringLiteral("items"));
        const StoreRef main = mainStoreRef();

        main.record(QStringLiteral("cfg")).put(*db, Map{{QStringLiteral("n"), 1}});
        items.record(QStringLiteral("b"))
            .put(*db, Map{{QStringLiteral("z"), 1},
                          {QStringLiteral("price"), 10.0},
                          {QStringLiteral("name"), QStringLiteral("Café \"x\"\\\n\t\u0001")},
                          {QStringLiteral("tags"), makeList(QStringLiteral("ñ"), true, Value())},
                          {QStringLiteral("a"), Map{{QStringLiteral("y"), -2.5}, {QStringLiteral("x"), 0}}}});
        items.record(QStringLiteral("b")).deleteRecord(*db);

        // Map keys come out in insertion order, with z first and y before x, and 10.0 keeps its
        // fraction. Letters such as ñ stay as UTF-8, while quotes, backslashes and control
        // characters are escaped. Main store lines carry no store field.
        const QByteArray expected = databaseHeader + "{\"key\":\"cfg\",\"value\":{\"n\":1}}\n" +
                                    "{\"key\":\"b\",\"store\":\"items\",\"value\":{\"z\":1,\"price\":10.0,"
                                    "\"name\":\"Café \\\"x\\\"\\\\\\n\\t\\u0001\",\"tags\":[\"ñ\",true,null],"
                                    "\"a\":{\"y\":-2.5,\"x\":0}}}\n" +
                                    "{\"key\":\"b\",\"deleted\":true,\"store\":\"items\"}\n";
        QCOMPARE(writtenBytes(path), expected);
        // Header, cfg, the put of b and its deletion make 4 lines. Only the put of b is obsolete,
        // since the deletion replaced it; the deletion line itself is not counted as obsolete.
        QCOMPARE(db->exportStat().lineCount, 4);
        QCOMPARE(db->exportStat().obsoleteLineCount, 1);
    }

    void oneTransactionWritesItsLineCountThenStoresInTableOrderAndKeysInFirstStagingOrder() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const auto db = databaseFactoryIo().openDatabase(path);
        const StoreRef items = stringMapStoreFactory.store(QStringLiteral("items"));
        db->transaction([&](Transaction& txn) {
            items.record(QStringLiteral("k2")).put(txn, Map{{QStringLiteral("v"), 1}});
            mainStoreRef().record(QStringLiteral("m")).put(txn, Map{});
            items.record(QStringLiteral("k1")).put(txn, Map{});
            // Stages k2 a second time. It keeps its first place, before k1, but is written with
            // the last value, 2, so four puts give three lines.
            items.record(QStringLiteral("k2")).put(txn, Map{{QStringLiteral("v"), 2}});
        });
        // The count of 3 covers the record lines after it and not itself. The main store's m comes
        // first although k2 was staged before it.
        QCOMPARE(writtenBytes(path), databaseHeader +
                                         "{\"version\":1,\"quarnel\":1,\"lines\":3}\n"
                                         "{\"key\":\"m\",\"value\":{}}\n"
                                         "{\"key\":\"k2\",\"store\":\"items\",\"value\":{\"v\":2}}\n"
                                         "{\"key\":\"k1\",\"store\":\"items\",\"value\":{}}\n");
    }

    void compactionWritesMainStoreFirstThenStoresInCreationOrderKeysAscending() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const auto db = databaseFactoryIo().openDatabase(path);
        const StoreRef zeta = stringMapStoreFactory.store(QStringLiteral("zeta"));
        const StoreRef alpha = stringMapStoreFactory.store(QStringLiteral("alpha"));
        const StoreRef gone = stringMapStoreFactory.store(QStringLiteral("gone"));
        db->transaction([&](Transaction& txn) {
            // Inserted out of order: ascending means B (U+0042), b (U+0062), é (U+00E9), by code
            // point and not by a dictionary order that ignores case.
            for (const QString& key : {QStringLiteral("é"), QStringLiteral("b"), QStringLiteral("B")})
                zeta.record(key).put(txn, Map{});
            alpha.record(QStringLiteral("x")).put(txn, Map{});
            gone.record(QStringLiteral("y")).put(txn, Map{});
            mainStoreRef().record(QStringLiteral("m")).put(txn, Map{});
        });
        // The deletion leaves gone without records, so the compacted file has no line for that
        // store, not even the deletion.
        gone.record(QStringLiteral("y")).deleteRecord(*db);
        zeta.record(QStringLiteral("b")).put(*db, Map{{QStringLiteral("v"), 2}});
        const qint64 before = db->exportStat().compactCount;

        db->compact();

        QCOMPARE(fileBytes(path), databaseHeader + "{\"key\":\"m\",\"value\":{}}\n"
                                                   "{\"key\":\"B\",\"store\":\"zeta\",\"value\":{}}\n"
                                                   "{\"key\":\"b\",\"store\":\"zeta\",\"value\":{\"v\":2}}\n"
                                                   "{\"key\":\"é\",\"store\":\"zeta\",\"value\":{}}\n"
                                                   "{\"key\":\"x\",\"store\":\"alpha\",\"value\":{}}\n");
        // One header and five live records; the transaction's count line, the old b and the
        // deletion are gone.
        QCOMPARE(db->exportStat().lineCount, 6);
        QCOMPARE(db->exportStat().obsoleteLineCount, 0);
        QCOMPARE(db->exportStat().compactCount, before + 1);
    }

    void integerKeysOrderBeforeTextKeysAndSurviveAFileRoundTrip() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        // As text, 10 would sort before 9. The expected 9, 10, a shows that integer keys compare
        // as numbers, come before text, and are written back without quotes.
        writeFile(path, databaseHeader + "{\"key\":\"a\",\"value\":{}}\n{\"key\":10,\"value\":{}}\n"
                                         "{\"key\":9,\"value\":{}}\n");
        {
            const auto db = databaseFactoryIo().openDatabase(path);
            db->compact();
        }
        QCOMPARE(fileBytes(path), databaseHeader + "{\"key\":9,\"value\":{}}\n{\"key\":10,\"value\":{}}\n"
                                                   "{\"key\":\"a\",\"value\":{}}\n");
    }

    void headerWithoutFormatVersionIsWrittenBackWithNull() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        // The header lacks the quarnel field. Compaction writes the field with null instead of
        // filling in a number, and the second open must accept that form, find the record and
        // leave the bytes alone.
        writeFile(path, "{\"version\":1}\n{\"key\":\"a\",\"value\":{}}\n");
        {
            const auto db = databaseFactoryIo().openDatabase(path);
            db->compact();
        }
        const QByteArray compacted = "{\"version\":1,\"quarnel\":null}\n{\"key\":\"a\",\"value\":{}}\n";
        QCOMPARE(fileBytes(path), compacted);
        const auto reopened = databaseFactoryIo().openDatabase(path);
        QVERIFY(mainStoreRef().record(QStringLiteral("a")).get(*reopened).has_value());
        QCOMPARE(fileBytes(path), compacted);
    }

    void reopenKeepsEveryValueKind_data() {
        QTest::addColumn<Value>("value");
        // 2^53 + 1, which a double cannot hold: a path through double would give back
        // 9007199254740992.
        QTest::newRow("integer") << Value(qint64(9007199254740993));
        QTest::newRow("negative integer") << Value(-42);
        QTest::newRow("double that is whole") << Value(10.0);
        QTest::newRow("double with fraction") << Value(0.1);
        QTest::newRow("tiny double") << Value(5e-324);
        // -0.0 == 0.0 is true, so an equality check on the numbers would not notice a lost sign;
        // the test compares signbit as well.
        QTest::newRow("negative zero") << Value(-0.0);
        QTest::newRow("text with escapes") << Value(QStringLiteral("a\"b\\c\n\r\t\u001f/"));
        QTest::newRow("text beyond the basic plane") << Value(QStringLiteral("😀 ñ 中"));
        QTest::newRow("booleans and null in a list") << Value(makeList(true, false, Value()));
        QTest::newRow("nested maps keep key order")
            << Value(Map{{QStringLiteral("z"), Map{{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}}},
                         {QStringLiteral("a"), List{}}});
        QTest::newRow("timestamp") << Value(Timestamp(1700000000, 123456789));
        QTest::newRow("blob") << Value(Blob(QByteArray("\x00\x01\xff", 3)));
        QTest::newRow("map that looks like a tagged value")
            << Value(Map{{QStringLiteral("@Timestamp"), QStringLiteral("not a date")}});
    }

    void reopenKeepsEveryValueKind() {
        QFETCH(Value, value);
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const Map stored{{QStringLiteral("v"), value}};
        {
            const auto db = databaseFactoryIo().openDatabase(path);
            stringMapStoreFactory.store(QStringLiteral("s")).record(QStringLiteral("k")).put(*db, stored);
        }
        // Round 0 reads what the put appended and then compacts; round 1 reads what that
        // compaction wrote. Each value so passes through both ways of writing.
        for (int round = 0; round < 2; ++round) {
            const auto db = databaseFactoryIo().openDatabase(path);
            const std::optional<Map> read =
                stringMapStoreFactory.store(QStringLiteral("s")).record(QStringLiteral("k")).get(*db);
            QVERIFY(read.has_value());
            QCOMPARE(*read, stored);
            const Value& readValue = read->value(QStringLiteral("v"));
            // The type is compared on its own, so that 10.0 read back as an integer fails even if
            // the two count as equal.
            QCOMPARE(readValue.type(), value.type());
            if (value.isDouble())
                QCOMPARE(std::signbit(readValue.toDouble()), std::signbit(value.toDouble()));
            db->compact();
        }
    }
};

VELTO_TEST(FileFormatTest)
#include "tst_file_format.moc"
