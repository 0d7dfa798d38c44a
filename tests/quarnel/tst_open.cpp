/*
 * Opens database files prepared byte by byte and checks what the open reads, what it repairs and
 * what it leaves on disk. Most tests write a file into a folder of their own, open it through the
 * shared factory and compare records, statistics and bytes; several then commit, close and open
 * again to see that the result lasts. An open path gives back the same database object, so a test
 * has to close or let go of its handle before an open reads the file anew. The program also plays
 * a second role: started with a special argument, it is the child process that tries to open a
 * database its parent holds, and it reports the outcome on standard output.
 */
#include "quarnel/api/database_factory.h"
#include "quarnel/io/file_storage.h"
#include "support/database_fixtures.h"
#include "support/file_fixtures.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <cstdio>

using namespace quarnel;
using namespace velto::test;

namespace {

// "store/key" of every record, stores in table order, keys in key order.
QStringList allRecords(Database& db) {
    // Nothing is sorted here, so a comparison with the result checks the order as well. In the row
    // "records of other stores" the line of items/k stands first in the file, yet _main/a is
    // expected first.
    QStringList found;
    for (const QString& name : db.storeNames()) {
        for (const RecordSnapshot& snapshot : stringMapStoreFactory.store(name).find(db))
            found << name + QLatin1Char('/') + snapshot.key().toText();
    }
    return found;
}

// Finds the copies by name in the top folder only, so it works for databases named velto.db that
// lie directly in the TempDir.
QStringList damagedCopies(const TempDir& dir) {
    return QDir(dir.path()).entryList({QStringLiteral("velto.db.damaged-*")}, QDir::Files);
}

// The key goes in unescaped, so it must need no JSON escaping. Some tests use this line as the
// expected result of a put with an empty Map, so its spelling has to match what the database
// writes, byte for byte.
QByteArray recordLine(const QByteArray& key) {
    return "{\"key\":\"" + key + "\",\"value\":{}}\n";
}

// A child process started with this argument opens the database and reports the open's error code.
const char openInChildArgument[] = "--open-database";

} // namespace

// QtTest runs each private slot as a test, and a slot whose name ends in _data fills the table for
// the slot without that ending. The tests share no files: each makes its own TempDir, declared
// ahead of the database handle so that the handle is destroyed first.
class OpenTest : public QObject {
    Q_OBJECT

private slots:
    // The rows draw a line between damage and an interrupted append. Damage after a good header
    // costs one compaction and leaves a copy of the original; a bad first line leaves a copy but
    // counts no compaction, because the file is started anew. An append that broke off at the end
    // of the file is neither: its records are left out, and no copy is made.
    void readsOrRepairsFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<qint64>("compactCount");
        QTest::addColumn<bool>("keepsDamagedCopy");
        QTest::addColumn<QByteArray>("fileAfter");

        const QByteArray a = recordLine("a");
        const QByteArray b = recordLine("b");
        const QStringList ab{QStringLiteral("_main/a"), QStringLiteral("_main/b")};
        QTest::newRow("header and records")
            << databaseHeader + a + b << ab << qint64(0) << false << databaseHeader + a + b;
        QTest::newRow("empty file gets a header")
            << QByteArray() << QStringList() << qint64(0) << false << databaseHeader;
        // A last line that is complete JSON counts even without its line end, and the open does
        // not add one. The later commit of "z" in the test must therefore not run into this line,
        // or both records would be lost.
        QTest::newRow("last line without a line end") << databaseHeader + a + b.chopped(1) << ab << qint64(0)
                                                      << false << databaseHeader + a + b.chopped(1);
        const QByteArray crlf = "{\"version\":1,\"quarnel\":1}\r\n{\"key\":\"a\",\"value\":{}}\r\n";
        QTest::newRow("CRLF line ends")
            << crlf << QStringList{QStringLiteral("_main/a")} << qint64(0) << false << crlf;
        // The deletion wins over the value beside it. It is ordinary history, so the lines stay in
        // the file and no copy is made.
        QTest::newRow("deletion with a value reads as a deletion")
            << databaseHeader + a + "{\"key\":\"a\",\"deleted\":true,\"value\":{}}\n"
            << QStringList() << qint64(0) << false
            << databaseHeader + a + "{\"key\":\"a\",\"deleted\":true,\"value\":{}}\n";
        // Both lines are good records, but without a header in front none of them is read. The
        // whole file survives only as the damaged copy.
        QTest::newRow("first line is a record: a new file")
            << a + b << QStringList() << qint64(0) << true << databaseHeader;
        QTest::newRow("first line is not JSON: a new file")
            << "garbage\n" + a << QStringList() << qint64(0) << true << databaseHeader;
        QTest::newRow("empty line after the header is skipped and compacted")
            << databaseHeader + "\n" + a << QStringList{QStringLiteral("_main/a")} << qint64(1) << true
            << databaseHeader + a;
        // The torn bytes are still expected in the file after the open. It is the first append
        // that cuts them away, as lineCountLeavesOutWhatTheFirstAppendCuts checks.
        QTest::newRow("half-written last line is left out, no damage")
            << databaseHeader + a + "{\"key\":\"b\",\"val" << QStringList{QStringLiteral("_main/a")}
            << qint64(0) << false << databaseHeader + a + "{\"key\":\"b\",\"val";
        // The byte C3 begins a two-byte UTF-8 character whose second byte is missing. At the end
        // of the file that is a cut append; an undecodable byte inside a finished line, as in the
        // row "undecodable line is skipped as damage", is damage.
        QTest::newRow("last line cut inside a character is left out, no damage")
            << databaseHeader + a + "{\"key\":\"\xc3" << QStringList{QStringLiteral("_main/a")} << qint64(0)
            << false << databaseHeader + a + "{\"key\":\"\xc3";
        const QByteArray zeros(5000, '\0');
        // Zeros are harmless when they run to the end of the file. When other bytes follow them,
        // as in the row "zero bytes end the lines that count", the file is damaged.
        QTest::newRow("zeros after the last line: where the appends stopped, no damage")
            << databaseHeader + a + zeros << QStringList{QStringLiteral("_main/a")} << qint64(0) << false
            << databaseHeader + a;
        QTest::newRow("line cut short before the zeros is left out, no damage")
            << databaseHeader + a + "{\"key\":\"b\",\"val" + zeros << QStringList{QStringLiteral("_main/a")}
            << qint64(0) << false << databaseHeader + a + "{\"key\":\"b\",\"val";
        QTest::newRow("only zeros: the header is written, no damage")
            << zeros << QStringList() << qint64(0) << false << databaseHeader;
        QTest::newRow("object without key or version loses that line only")
            << databaseHeader + a + "{\"other\":1}\n" + b << ab << qint64(1) << true
            << databaseHeader + a + b;
        QTest::newRow("record without a value is skipped")
            << databaseHeader + "{\"key\":\"x\"}\n" + a << QStringList{QStringLiteral("_main/a")} << qint64(1)
            << true << databaseHeader + a;
        QTest::newRow("store name that is no text is skipped")
            << databaseHeader + "{\"key\":\"x\",\"store\":5,\"value\":{}}\n" + a
            << QStringList{QStringLiteral("_main/a")} << qint64(1) << true << databaseHeader + a;
        const QByteArray undecodable = databaseHeader + a + "{\"key\":\"\xff\",\"value\":{}}\n" + b;
        QTest::newRow("undecodable line is skipped as damage")
            << undecodable << ab << qint64(1) << true << databaseHeader + a + b;
        QTest::newRow("undecodable line and a line that is not JSON (a torn write)")
            << databaseHeader + "\xff\xfe\n" + "not json\n" + a << QStringList{QStringLiteral("_main/a")}
            << qint64(1) << true << databaseHeader + a;
        // Reading stops at the zeros, so the good record b behind them is not found. Compaction
        // drops it from the file, and it remains in the damaged copy.
        QTest::newRow("zero bytes end the lines that count")
            << databaseHeader + a + QByteArray(5, '\0') + "\n" + b << QStringList{QStringLiteral("_main/a")}
            << qint64(1) << true << databaseHeader + a;
        QTest::newRow("byte-order mark before the header is ignored")
            << "\xEF\xBB\xBF" + databaseHeader + a << QStringList{QStringLiteral("_main/a")} << qint64(0)
            << false << "\xEF\xBB\xBF" + databaseHeader + a;
        // The file grows by appending, so the new header goes to the end and the old first line
        // stays. The last header read gives the version, which the test expects to be 1 in every
        // row.
        QTest::newRow("header version 0 gets a version 1 header")
            << "{\"version\":0,\"quarnel\":1}\n" + a << QStringList{QStringLiteral("_main/a")} << qint64(0)
            << false << "{\"version\":0,\"quarnel\":1}\n" + a + databaseHeader;
        // A header with "lines" opens a transaction made of that many following lines. They count
        // together or not at all.
        const QByteArray twoLines = "{\"version\":1,\"quarnel\":1,\"lines\":2}\n";
        const QByteArray threeLines = "{\"version\":1,\"quarnel\":1,\"lines\":3}\n";
        const QByteArray c = recordLine("c");
        QTest::newRow("whole transaction") << databaseHeader + twoLines + a + b << ab << qint64(0) << false
                                           << databaseHeader + twoLines + a + b;
        // The first 9 bytes of c's line are {"key":"c without the closing quote. Of the two
        // announced lines one is whole, and b is left out too, although its own line is intact.
        QTest::newRow("transaction cut off inside a line is left out, no damage")
            << databaseHeader + a + twoLines + b + c.left(9) << QStringList{QStringLiteral("_main/a")}
            << qint64(0) << false << databaseHeader + a + twoLines + b + c.left(9);
        // Three lines are announced and two are there. The test later commits "z", which must not
        // be taken for the missing third line: b and c would then come to life on the next open.
        QTest::newRow("transaction cut off at a line end is left out, no damage")
            << databaseHeader + a + threeLines + b + c << QStringList{QStringLiteral("_main/a")} << qint64(0)
            << false << databaseHeader + a + threeLines + b + c;
        const QStringList abc{QStringLiteral("_main/a"), QStringLiteral("_main/b"),
                              QStringLiteral("_main/c")};
        // The damaged line fills one of the three places, so the transaction is whole with b and
        // c, and a is a plain record after it. Compaction writes the survivors in key order and
        // without the transaction header, hence a, b, c.
        QTest::newRow("damaged line in a whole transaction is lost alone")
            << databaseHeader + threeLines + b + "{\"key\":\"x\"}\n" + c + a << abc << qint64(1) << true
            << databaseHeader + a + b + c;
        QTest::newRow("undecodable line in a whole transaction takes its place")
            << databaseHeader + threeLines + b + "\xff\n" + c + a << abc << qint64(1) << true
            << databaseHeader + a + b + c;
        // The first transaction puts a and b, the second puts c and deletes a, which leaves b and
        // c. The replaced lines are too few for a compaction, so the bytes stay as they are.
        QTest::newRow("transactions one after the other each count whole")
            << databaseHeader + twoLines + a + b + twoLines + c + "{\"key\":\"a\",\"deleted\":true}\n"
            << QStringList{QStringLiteral("_main/b"), QStringLiteral("_main/c")} << qint64(0) << false
            << databaseHeader + twoLines + a + b + twoLines + c + "{\"key\":\"a\",\"deleted\":true}\n";
        // The first transaction announces three lines but holds only b when the next header comes,
        // so b is dropped. Since more lines follow, this is no cut append at the end but damage,
        // with a copy and a compaction. The second transaction puts a and deletes it again, so no
        // record remains.
        QTest::newRow("transaction ended by the next one is left out")
            << databaseHeader + threeLines + b + twoLines + a + "{\"key\":\"a\",\"deleted\":true}\n"
            << QStringList() << qint64(1) << true << databaseHeader;
        QTest::newRow("records of other stores")
            << databaseHeader + "{\"key\":\"k\",\"store\":\"items\",\"value\":{\"n\":1}}\n" + a
            << QStringList{QStringLiteral("_main/a"), QStringLiteral("items/k")} << qint64(0) << false
            << databaseHeader + "{\"key\":\"k\",\"store\":\"items\",\"value\":{\"n\":1}}\n" + a;
        // Entries that the codec reads as something else, next to their plain forms.
        const QByteArray wrapped = databaseHeader +
                                   "{\"key\":\"k\",\"store\":{\"@\":\"items\"},\"value\":{}}\n" + a +
                                   "{\"key\":\"a\",\"deleted\":{\"@\":true}}\n";
        // The codec unwraps {"@":"items"} to the text and {"@":true} to the truth value, so k
        // lands in the store items and the last line deletes a.
        QTest::newRow("wrapped store name and deletion")
            << wrapped << QStringList{QStringLiteral("items/k")} << qint64(0) << false << wrapped;
        const QByteArray plain = databaseHeader +
                                 "{\"key\":\"k\",\"store\":null,\"deleted\":false,\"value\":{}}\n" +
                                 "{\"key\":\"x\",\"key\":\"b\",\"value\":{}}\n";
        // A null store means the main store, "deleted":false leaves an ordinary record, and of two
        // "key" fields the last one counts, so the second line is the record b and not x.
        QTest::newRow("null store, deletion false, repeated key")
            << plain << QStringList{QStringLiteral("_main/b"), QStringLiteral("_main/k")} << qint64(0)
            << false << plain;
        QTest::newRow("key that is no text or integer is skipped")
            << databaseHeader + "{\"key\":1.5,\"value\":{}}\n" + a << QStringList{QStringLiteral("_main/a")}
            << qint64(1) << true << databaseHeader + a;
        // The last of two "value" fields counts here too, and null is the same as having no value:
        // the line is skipped as damage.
        QTest::newRow("last value null: no record")
            << databaseHeader + "{\"key\":\"x\",\"value\":{},\"value\":null}\n" + a
            << QStringList{QStringLiteral("_main/a")} << qint64(1) << true << databaseHeader + a;
    }

    void readsOrRepairsFiles() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, records);
        QFETCH(qint64, compactCount);
        QFETCH(bool, keepsDamagedCopy);
        QFETCH(QByteArray, fileAfter);
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        writeFile(path, content);

        const auto db = databaseFactoryIo().openDatabase(path);

        QCOMPARE(allRecords(*db), records);
        QCOMPARE(db->exportStat().compactCount, compactCount);
        QCOMPARE(db->version(), 1);
        QCOMPARE(writtenBytes(path), fileAfter);
        const QStringList copies = damagedCopies(dir);
        QCOMPARE(copies.size(), keepsDamagedCopy ? 1 : 0);
        // The copy has to equal the original byte for byte, since compaction or a new header has
        // removed the damaged parts from the file itself.
        if (keepsDamagedCopy)
            QCOMPARE(fileBytes(dir.filePath(copies.front())), content);

        // Whatever the file ended in, a commit after it is read back.
        mainStoreRef().record(QStringLiteral("z")).put(*db, Map{});
        // The handle db is still alive here, so without the close the next open would return this
        // same database and read nothing from the file.
        db->close();
        QStringList again = allRecords(*databaseFactoryIo().openDatabase(path));
        // removeOne reports whether "z" was there and takes it out, so that the rest can be
        // compared with the records found by the first open.
        QVERIFY(again.removeOne(QStringLiteral("_main/z")));
        QCOMPARE(again, records);
    }

    // A code of -1 marks rows whose error is not a DatabaseException. A line that is valid JSON
    // but no object makes the whole open fail, while a line that is not JSON at all is skipped as
    // damage in readsOrRepairsFiles.
    void failsOnFilesThatNeitherReaderAccepts_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("databaseCode");
        const QByteArray a = recordLine("a");
        QTest::newRow("later line is an array") << databaseHeader + a + "[1,2]\n" << -1;
        QTest::newRow("later line is a number") << databaseHeader + "42\n" + a << -1;
        QTest::newRow("later line is null") << databaseHeader + "null\n" << -1;
        QTest::newRow("first line is an array") << QByteArray("[1]\n") + a << -1;
        QTest::newRow("header version is text") << QByteArray("{\"version\":\"1\"}\n") + a << -1;
        QTest::newRow("header with a codec signature")
            << QByteArray("{\"version\":1,\"codec\":\"x\"}\n") + a << 2;
        QTest::newRow("later header with a codec signature")
            << databaseHeader + a + "{\"version\":2,\"quarnel\":1,\"codec\":\"x\"}\n"
            << 2;
    }

    void failsOnFilesThatNeitherReaderAccepts() {
        QFETCH(QByteArray, content);
        QFETCH(int, databaseCode);
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        writeFile(path, content);
        try {
            databaseFactoryIo().openDatabase(path);
            QFAIL("the open succeeded");
        } catch (const DatabaseException& error) {
            QCOMPARE(int(error.code()), databaseCode);
            QCOMPARE(error.databaseMessage(), QStringLiteral("Invalid codec signature"));
        } catch (const Error&) {
            // Which handler runs is part of the check: the one above compares the code with the
            // row's, and this one accepts only rows marked -1.
            QCOMPARE(databaseCode, -1);
        }
        // A failing open must not repair anything on its way: the bytes are the same as before and
        // no copy was set aside.
        QCOMPARE(fileBytes(path), content);
        QVERIFY(damagedCopies(dir).isEmpty());

        // A failed open leaves nothing behind: once repaired, the file opens.
        writeFile(path, databaseHeader);
        // The one store is the main store, which exists even in a database without records.
        QVERIFY(databaseFactoryIo().openDatabase(path)->storeNames().size() == 1);
    }

    // The rows fence in the limit. 6 of 29 lines is about 20.7 percent and compacts, while 6 of 30
    // is exactly 20 percent and does not. 5 of 7 is about 71 percent and still does not, so a high
    // share is not enough when the obsolete lines are few.
    void compactsAtOpenOnlyAboveTheObsoleteShare_data() {
        QTest::addColumn<int>("uniqueRecords");
        QTest::addColumn<int>("rewrites");
        QTest::addColumn<bool>("compacted");
        QTest::newRow("6 obsolete of 29 lines") << 21 << 6 << true;
        QTest::newRow("6 obsolete of 30 lines") << 22 << 6 << false;
        QTest::newRow("5 obsolete of 7 lines") << 0 << 5 << false;
    }

    void compactsAtOpenOnlyAboveTheObsoleteShare() {
        QFETCH(int, uniqueRecords);
        QFETCH(int, rewrites);
        QFETCH(bool, compacted);
        QByteArray content = databaseHeader;
        for (int i = 0; i < uniqueRecords; ++i)
            content += recordLine(QByteArray::number(i + 100));
        // The loop includes its upper bound, so "r" is written once more than it is rewritten:
        // with 6 rewrites the lines hold n from 0 to 6, the first six are obsolete and n = 6 is
        // the value that must survive.
        for (int i = 0; i <= rewrites; ++i)
            content += "{\"key\":\"r\",\"value\":{\"n\":" + QByteArray::number(i) + "}}\n";
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        writeFile(path,
                  content.chopped(recordLine("r").size() + 2 - 1 + 1 - 2).isEmpty() ? content : content);
        // The header, the unique records, the obsolete lines of "r" and its last line: 1 + 21 + 6
        // + 1 = 29 in the first row. After compaction 1 + 21 + 1 = 23 are left.
        const qint64 lines = 1 + uniqueRecords + rewrites + 1;

        const auto db = databaseFactoryIo().openDatabase(path);

        const DatabaseExportStat stat = db->exportStat();
        QCOMPARE(stat.compactCount, compacted ? 1 : 0);
        QCOMPARE(stat.lineCount, compacted ? 1 + uniqueRecords + 1 : lines);
        QCOMPARE(stat.obsoleteLineCount, compacted ? 0 : rewrites);
        QCOMPARE(fileBytes(path).count('\n'), stat.lineCount);
        QCOMPARE(mainStoreRef().record(QStringLiteral("r")).get(*db)->value(QStringLiteral("n")),
                 Value(rewrites));
    }

    // What follows the whole transactions of the file (an append cut short, or the zeros of space
    // taken ahead of the appends) is cut away by the first append, which the line count follows: it
    // counts the lines the file holds, whether that append is a commit or the open's new header.
    void lineCountLeavesOutWhatTheFirstAppendCuts_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("newVersion");
        const QByteArray halfLine = "{\"key\":\"c\",\"val";
        // The header announces three lines and two follow, so none of this counts. It still holds
        // three line ends, which the line count must give up once the tail is cut.
        const QByteArray cutTransaction =
            "{\"version\":1,\"quarnel\":1,\"lines\":3}\n" + recordLine("c") + recordLine("d");
        const QByteArray zeros(4096, '\0');
        const std::pair<const char*, QByteArray> tails[] = {
            {"half-written line", halfLine}, {"transaction cut short", cutTransaction}, {"zeros", zeros}};
        for (const auto& [name, tail] : tails) {
            QTest::addRow("%s, then a commit", name) << tail << false;
            QTest::addRow("%s, then a new version", name) << tail << true;
        }
    }

    void lineCountLeavesOutWhatTheFirstAppendCuts() {
        QFETCH(QByteArray, tail);
        QFETCH(bool, newVersion);
        const TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        writeFile(path, databaseHeader + recordLine("a") + recordLine("b") + tail);

        // Without a version the open has nothing to append, and the commit below makes the first
        // append. With version 2 the open itself appends a header, and that is the append which
        // cuts the tail.
        const auto db = databaseFactoryIo().openDatabase(
            path, {.version = newVersion ? std::optional<qint64>(2) : std::nullopt});
        if (!newVersion)
            mainStoreRef().record(QStringLiteral("e")).put(*db, Map{});

        const QByteArray held = writtenBytes(path);
        QCOMPARE(held, databaseHeader + recordLine("a") + recordLine("b") +
                           (newVersion ? "{\"version\":2,\"quarnel\":1}\n" : recordLine("e")));
        QCOMPARE(db->exportStat().lineCount, held.count('\n'));
        // No compaction may have run, or the right line count would come from a rewritten file and
        // not from cutting the tail.
        QCOMPARE(db->exportStat().compactCount, 0);
    }

    // The default mode makes the missing parent folders and writes the header at once, before any
    // commit. The main store is listed from the start.
    void createsFoldersAndTheFile() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("a/b/velto.db"));
        const auto db = databaseFactoryIo().openDatabase(path);
        QCOMPARE(writtenBytes(path), databaseHeader);
        QCOMPARE(db->version(), 1);
        QCOMPARE(db->storeNames(), std::vector<QString>{QStringLiteral("_main")});
        QCOMPARE(db->path(), QFileInfo(path).absoluteFilePath());
    }

    void reopenKeepsEverythingAndAppendsNothing() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const StoreRef items = stringMapStoreFactory.store(QStringLiteral("items"));
        {
            const auto db = databaseFactoryIo().openDatabase(path);
            items.record(QStringLiteral("x")).put(*db, Map{{QStringLiteral("qty"), 2.5}});
            mainStoreRef().record(QStringLiteral("y")).put(*db, Map{{QStringLiteral("on"), true}});
        }
        // The scope above let go of the last handle, which closes the file. Only then are its
        // bytes final, and only then does the next open read the file instead of returning the
        // same object.
        const QByteArray before = fileBytes(path);
        const auto db = databaseFactoryIo().openDatabase(path);
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(items.record(QStringLiteral("x")).get(*db),
                 std::optional<Map>(Map{{QStringLiteral("qty"), 2.5}}));
        QCOMPARE(allRecords(*db), (QStringList{QStringLiteral("_main/y"), QStringLiteral("items/x")}));
        QCOMPARE(db->exportStat().lineCount, 3);
    }

    void samePathGivesTheSameDatabaseWithoutReadingAgain() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const auto first = databaseFactoryIo().openDatabase(path);
        // If the second open read the file, it would find no header and set a copy aside; if it
        // obeyed the mode, it would empty the file. The unchanged bytes below rule out both.
        writeFile(path, "not a database\n");
        // The folder "sub" is never made, so the two spellings can match only if the path is
        // simplified as text.
        const QString spelledOtherwise = dir.filePath(QStringLiteral("./sub/../velto.db"));
        // ignoreMessage is a check as well: the test fails when the warning does not come. The
        // other options are not applied, only warned about.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("already open with other options")));
        const auto second = databaseFactoryIo().openDatabase(spelledOtherwise, {.mode = DatabaseMode::empty});
        QCOMPARE(second.get(), first.get());
        QCOMPARE(fileBytes(path), QByteArray("not a database\n"));

        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const auto relative = databaseFactoryIo().openDatabase(QStringLiteral("velto.db"));
        // The current folder belongs to the whole process. It is set back before the comparison,
        // because a failing QCOMPARE returns from the test at once.
        QDir::setCurrent(previous);
        QCOMPARE(relative.get(), first.get());
    }

    void closedDatabaseRaisesAndThePathOpensAfresh() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const auto db = databaseFactoryIo().openDatabase(path);
        mainStoreRef().record(QStringLiteral("a")).put(*db, Map{});
        db->close();
        QVERIFY(db->isClosed());
        for (const auto& operation : std::vector<std::function<void()>>{
                 [&] { mainStoreRef().record(QStringLiteral("a")).get(*db); },
                 [&] { mainStoreRef().record(QStringLiteral("a")).put(*db, Map{}); },
                 [&] { mainStoreRef().find(*db); },
                 [&] { db->transaction([](Transaction&) {}); },
             }) {
            try {
                operation();
                QFAIL("an operation on a closed database succeeded");
            } catch (const DatabaseException& error) {
                QCOMPARE(error.code(), DatabaseError::closed);
                QCOMPARE(error.databaseMessage(), QStringLiteral("database is closed"));
            }
        }
        const auto reopened = databaseFactoryIo().openDatabase(path);
        // The closed database is still held by db, so its address cannot have been used again and
        // different pointers do mean different objects.
        QVERIFY(reopened.get() != db.get());
        QVERIFY(mainStoreRef().record(QStringLiteral("a")).get(*reopened).has_value());
    }

    void modesThatNeedAFileRaiseWhenItIsMissing_data() {
        QTest::addColumn<DatabaseMode>("mode");
        QTest::newRow("existing") << DatabaseMode::existing;
        QTest::newRow("read-only") << DatabaseMode::readOnly;
    }

    // The folder is missing along with the file. These modes must raise instead of creating them,
    // unlike the default mode in createsFoldersAndTheFile. The message carries the path as the
    // caller gave it.
    void modesThatNeedAFileRaiseWhenItIsMissing() {
        QFETCH(DatabaseMode, mode);
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/velto.db"));
        try {
            databaseFactoryIo().openDatabase(path, {.mode = mode});
            QFAIL("the open succeeded");
        } catch (const DatabaseException& error) {
            QCOMPARE(error.code(), DatabaseError::notFound);
            QCOMPARE(error.databaseMessage(),
                     QStringLiteral("Database (open existing or read-only) %1 not found").arg(path));
        }
        QVERIFY(!QFileInfo::exists(path));
    }

    void emptyModeStartsAnewAndExistingModeReads() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        writeFile(path, databaseHeader + recordLine("a"));
        {
            const auto db = databaseFactoryIo().openDatabase(path, {.mode = DatabaseMode::existing});
            QCOMPARE(allRecords(*db), QStringList{QStringLiteral("_main/a")});
        }
        // The database of the scope above is gone by now. Were it still open, this call would
        // return it and ignore the mode, and the old record would remain.
        const auto db = databaseFactoryIo().openDatabase(path, {.mode = DatabaseMode::empty});
        QVERIFY(allRecords(*db).isEmpty());
        QCOMPARE(writtenBytes(path), databaseHeader);
    }

    // After a crash the file goes on past its whole lines: the start of an append cut short, then
    // the zeros taken ahead of it. The next session appends after the whole lines, and its close
    // leaves only lines.
    void sessionAfterACrashAppendsAfterTheWholeLines() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const QByteArray whole = databaseHeader + "{\"key\":\"a\",\"value\":{\"n\":7}}\n";
        // The torn line breaks off inside a text, and the zeros follow directly, so there is no
        // line end to show where the append stopped.
        writeFile(path, whole + "{\"key\":\"torn\",\"value\":{\"s\":\"" + QByteArray(9000, '\0'));

        const auto db = databaseFactoryIo().openDatabase(path);
        mainStoreRef().record(QStringLiteral("b")).put(*db, Map{{QStringLiteral("n"), 8}});
        QCOMPARE(mainStoreRef().record(QStringLiteral("a")).get(*db)->value(QStringLiteral("n")), Value(7));
        QCOMPARE(allRecords(*db), (QStringList{QStringLiteral("_main/a"), QStringLiteral("_main/b")}));
        db->close();
        // This compares all bytes of the file, after the close, so that leftover zeros would show.
        // The torn line was cut by the commit of "b", which now stands right after the whole
        // lines.
        QCOMPARE(fileBytes(path), whole + "{\"key\":\"b\",\"value\":{\"n\":8}}\n");
        QVERIFY(damagedCopies(dir).isEmpty());
    }

    // A database nobody closed closes when its last owner lets it go: the zeros at the end go.
    void databaseLetGoClosesItsFile() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        auto db = databaseFactoryIo().openDatabase(path);
        mainStoreRef().record(QStringLiteral("a")).put(*db, Map{});
        // While the database is open the file does end in zeros. Without this check the last
        // comparison could pass although nothing had been cut away.
        QVERIFY(fileBytes(path).endsWith('\0'));
        // This handle is the only owner in the test, so the close happens here only if the factory
        // does not keep the database alive itself.
        db.reset();
        QCOMPARE(fileBytes(path), databaseHeader + recordLine("a"));
    }

    void readOnlyNeverWritesTheFile() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        // The empty line would make a writable open compact the file and keep a copy, and the last
        // header asks for version 0. A read-only open has to read past both and change nothing.
        const QByteArray damaged = databaseHeader + "\n" + recordLine("a") + "{\"version\":0}\n";
        writeFile(path, damaged);
        const auto db = databaseFactoryIo().openDatabase(path, {.mode = DatabaseMode::readOnly});
        QCOMPARE(allRecords(*db), QStringList{QStringLiteral("_main/a")});
        try {
            mainStoreRef().record(QStringLiteral("b")).put(*db, Map{});
            QFAIL("a read-only database took a write");
        } catch (const DatabaseException& error) {
            QCOMPARE(error.code(), DatabaseError::readOnly);
            QCOMPARE(error.databaseMessage(), QStringLiteral("Read-only database"));
        }
        // The refused record must not show up in memory either, not just be missing from the file.
        QVERIFY(!mainStoreRef().record(QStringLiteral("b")).get(*db).has_value());
        QCOMPARE(fileBytes(path), damaged);
        QVERIFY(damagedCopies(dir).isEmpty());
    }

    void requestedVersionAppendsANewHeader() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const auto first = databaseFactoryIo().openDatabase(path);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("already open with other options")));
        const auto db = databaseFactoryIo().openDatabase(path, {.version = 3});
        QCOMPARE(db.get(), first.get());
        QCOMPARE(db->version(), 1);
        // Both handles are the same object, so this closes first as well. The requested version
        // takes effect only in an open that reads the file, which the next one does.
        db->close();
        const auto upgraded = databaseFactoryIo().openDatabase(path, {.version = 3});
        QCOMPARE(upgraded->version(), 3);
        QCOMPARE(writtenBytes(path), databaseHeader + "{\"version\":3,\"quarnel\":1}\n");
    }

    // With no database file, the waiting compaction file becomes the database. It is moved and not
    // copied, so its bytes are unchanged and its old name is gone.
    void compactionFileIsMovedIntoPlaceWhenTheDatabaseFileIsMissing() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const QByteArray compacted = databaseHeader + recordLine("a");
        writeFile(dir.filePath(QStringLiteral("~velto.db")), compacted);
        const auto db = databaseFactoryIo().openDatabase(path);
        QCOMPARE(allRecords(*db), QStringList{QStringLiteral("_main/a")});
        QCOMPARE(fileBytes(path), compacted);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("~velto.db"))));
    }

    void staleCompactionFileIsIgnoredAndRemovedByTheNextCompaction() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const QString tmp = dir.filePath(QStringLiteral("~velto.db"));
        writeFile(path, databaseHeader + recordLine("a"));
        writeFile(tmp, databaseHeader + recordLine("stale"));
        const auto db = databaseFactoryIo().openDatabase(path);
        QCOMPARE(allRecords(*db), QStringList{QStringLiteral("_main/a")});
        // When both files exist the database file counts, and the open leaves the other one alone.
        // The next compaction takes over that name and moves its result into place, which is how
        // the stale file disappears.
        QVERIFY(QFileInfo::exists(tmp));
        db->compact();
        QVERIFY(!QFileInfo::exists(tmp));
        QCOMPARE(fileBytes(path), databaseHeader + recordLine("a"));
    }

    // A file without a header normally gives way to an empty database. Here the waiting compaction
    // file takes its place, so its record is found, and the headless file is still kept as a
    // damaged copy.
    void unreadableFileIsReplacedByAWaitingCompactionFileWhichIsRead() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        writeFile(path, recordLine("headless"));
        writeFile(dir.filePath(QStringLiteral("~velto.db")), databaseHeader + recordLine("a"));
        const auto db = databaseFactoryIo().openDatabase(path);
        QCOMPARE(allRecords(*db), QStringList{QStringLiteral("_main/a")});
        QCOMPARE(fileBytes(path), databaseHeader + recordLine("a"));
        QCOMPARE(damagedCopies(dir).size(), 1);
    }

    void anotherProcessCannotOpenAnOpenDatabase() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const auto runChild = [&] {
            QProcess child;
            // The child is this same program, which main turns into the opening process when it
            // sees the argument.
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(openInChildArgument), path});
            // The wait is bounded. A child that hangs has printed nothing by then, and the
            // comparison with the expected output fails.
            child.waitForFinished(30000);
            return child.readAllStandardOutput().trimmed();
        };
        {
            const auto db = databaseFactoryIo().openDatabase(path);
            QCOMPARE(runChild(), QByteArray::number(int(DatabaseError::inUse)));
            // The commit after the child's attempt shows that the refused open did not disturb the
            // holder. The end of the scope then releases the file, so the second child gets in.
            mainStoreRef().record(QStringLiteral("a")).put(*db, Map{});
        }
        QCOMPARE(runChild(), QByteArray("opened"));
    }
};

int main(int argc, char** argv) {
    // This has to come before QtTest sees the arguments, as it would not know this one. The exit
    // code is 0 even when the open fails, because the parent reads only the printed text.
    if (argc == 3 && qstrcmp(argv[1], openInChildArgument) == 0) {
        try {
            // The returned handle is not kept, so the database is already let go of when "opened"
            // is printed.
            databaseFactoryIo().openDatabase(QString::fromLocal8Bit(argv[2]));
            std::puts("opened");
        } catch (const DatabaseException& error) {
            std::printf("%d\n", int(error.code()));
        }
        return 0;
    }
    QCoreApplication app(argc, argv);
    OpenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_open.moc"
