#include "quarnel/api/database_factory.h"
#include "quarnel/api/errors.h"
#include "support/database_fixtures.h"
#include "support/file_fixtures.h"
#include "support/memory_files.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QtTest>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace quarnel;
using namespace velto::test;

namespace {

QByteArray emptyRecordLine(const QByteArray& key) {
    return "{\"key\":\"" + key + "\",\"value\":{}}\n";
}

bool hasRecord(Database& db, const QString& key) {
    return mainStoreRef().record(key).get(db).has_value();
}

} // namespace

// What is at the database path, and who else holds it: the open takes only what it can use safely.
class OpenPathsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QLoggingCategory::setFilterRules(QStringLiteral("quarnel.database.warning=false")); }
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    // A pipe used to hang the open; every path that is no regular file is refused with the reason.
    void refusesWhatIsNoRegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << QStringLiteral("pipe");
        QTest::newRow("folder") << QStringLiteral("folder");
    }

    void refusesWhatIsNoRegularFile() {
        QFETCH(QString, kind);
        const TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(path));
        try {
            databaseFactoryIo().openDatabase(path);
            QFAIL("the open succeeded");
        } catch (const DatabaseException& error) {
            QCOMPARE(error.code(), DatabaseError::fileSystem);
            QVERIFY2(error.databaseMessage().contains(path), qPrintable(error.databaseMessage()));
        }
    }

    // Every path to one file finds its open database, and writes through a link reach the file itself.
    void symbolicLinkFindsTheOpenDatabase() {
        const TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const QString link = dir.filePath(QStringLiteral("link.db"));
        writeFile(path, databaseHeader);
        QVERIFY(QFile::link(path, link));
        {
            const auto db = databaseFactoryIo().openDatabase(path);
            QCOMPARE(databaseFactoryIo().openDatabase(link), db);
            db->close();
        }
        const auto db = databaseFactoryIo().openDatabase(link);
        QCOMPARE(databaseFactoryIo().openDatabase(path), db);
        mainStoreRef().record(QStringLiteral("a")).put(*db, Map{});
        db->compact();
        db->close();
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(path), databaseHeader + emptyRecordLine("a"));
    }

    // A hard link is another file name, so the factory does not find the open database by it: the
    // second open is refused, saying that this process already has the file open.
    void hardLinkToAnOpenDatabaseIsRefusedAsOpenInThisProcess() {
        const TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const QString link = dir.filePath(QStringLiteral("link.db"));
        writeFile(path, databaseHeader);
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
        const auto db = databaseFactoryIo().openDatabase(path);
        try {
            databaseFactoryIo().openDatabase(link);
            QFAIL("a second open of the file went on");
        } catch (const DatabaseException& error) {
            QCOMPARE(error.code(), DatabaseError::inUse);
            QCOMPARE(error.databaseMessage(), QStringLiteral("Database %1 is already open in this process")
                                                  .arg(QFileInfo(link).canonicalFilePath()));
        }
        mainStoreRef().record(QStringLiteral("a")).put(*db, Map{});
        db->close();
        QVERIFY(hasRecord(*databaseFactoryIo().openDatabase(link), QStringLiteral("a")));
    }

    // A read-only open makes no lock file, so it works where nothing can be written.
    void readOnlyOpenTakesNoLock() {
        const MemoryFiles files;
        files.memory->setFileContent(files.path, databaseHeader + emptyRecordLine("a"));
        const auto db = files.open({.mode = DatabaseMode::readOnly});
        QVERIFY(hasRecord(*db, QStringLiteral("a")));
        QCOMPARE(files.memory->filePaths(), QStringList{files.path});
        db->close();
    }

    // On a full disk the open leaves the compaction, or the repair, for later and loses nothing.
    void fullDiskLeavesCompactionForLater_data() {
        QTest::addColumn<QByteArray>("content");
        QByteArray superseded = databaseHeader;
        for (int i = 0; i < 10; ++i)
            superseded += emptyRecordLine("a");
        QTest::newRow("superseded lines") << superseded + emptyRecordLine("b");
        QTest::newRow("damaged line")
            << databaseHeader + emptyRecordLine("a") + "garbage\n" + emptyRecordLine("b");
        QTest::newRow("half-written last line")
            << databaseHeader + emptyRecordLine("a") + emptyRecordLine("b") + "{\"k";
    }

    void fullDiskLeavesCompactionForLater() {
        QFETCH(QByteArray, content);
        const MemoryFiles files;
        files.memory->setFileContent(files.path, content);
        files.faulty->fail({.operation = FileOperation::write,
                            .times = std::numeric_limits<qint64>::max(),
                            .keptBytes = 0,
                            .path = files.tmpPath()});
        std::shared_ptr<Database> db = files.open();
        QCOMPARE(db->exportStat().compactCount, 0);
        QVERIFY(hasRecord(*db, QStringLiteral("a")));
        mainStoreRef().record(QStringLiteral("c")).put(*db, Map{});
        db->close();

        files.faulty->clearFaults();
        db = files.open();
        QVERIFY(hasRecord(*db, QStringLiteral("a")));
        QVERIFY(hasRecord(*db, QStringLiteral("b")));
        QVERIFY(hasRecord(*db, QStringLiteral("c")));
        db->close();
    }
};

VELTO_TEST(OpenPathsTest)
#include "tst_open_paths.moc"
