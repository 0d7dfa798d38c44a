#include "quarnel/api/database_factory.h"
#include "quarnel/api/errors.h"
#include "quarnel/io/posix_file_system.h"
#include "support/memory_files.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>
#include <array>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

using namespace quarnel;
using velto::test::MemoryFiles;
using velto::test::TempDir;

namespace {

// A child process started with this flag commits transactions until it is killed.
constexpr auto childFlag = "--commit-until-killed";

const QString salesStore = QStringLiteral("sales");
const QString itemsStore = QStringLiteral("items");
const QString logStore = QStringLiteral("log");
const QString bulkStore = QStringLiteral("bulk");
constexpr qint64 bulkEvery = 25;
constexpr int bulkRecords = 3000;

struct RecordPlace {
    QString store;
    QString key;
};

bool isBulk(qint64 n) {
    return n % bulkEvery == 0;
}

// The records of transaction n: two rewrite a few keys over and over, so that compaction runs
// regularly; the third adds a key per transaction, so the file keeps growing. A bulk transaction also
// rewrites thousands of records: its lines take one long write that a kill can cut short.
std::vector<RecordPlace> placesOf(qint64 n) {
    std::vector<RecordPlace> places{RecordPlace{salesStore, QStringLiteral("s%1").arg(n % 11)},
                                    RecordPlace{itemsStore, QStringLiteral("i%1").arg(n % 7)},
                                    RecordPlace{logStore, QStringLiteral("l%1").arg(n)}};
    if (isBulk(n)) {
        for (int i = 0; i < bulkRecords; ++i) {
            places.push_back({bulkStore, QStringLiteral("b%1").arg(i)});
        }
    }
    return places;
}

// Every value of transaction n carries n; now and then one is large, so that its write takes a while.
Map valueOf(qint64 n, const RecordPlace& place) {
    const QChar fill(char16_t(u'a' + n % 26));
    if (place.store == bulkStore) {
        return Map{{QStringLiteral("counter"), n}, {QStringLiteral("payload"), QString(1500, fill)}};
    }
    List members;
    for (const RecordPlace& member : placesOf(n)) {
        if (member.store != bulkStore) {
            members.append(member.store + QLatin1Char('/') + member.key);
        }
    }
    const qsizetype length = n % 97 == 0 ? 200'000 : 300 + (n * 7919) % 600;
    return Map{{QStringLiteral("counter"), n},
               {QStringLiteral("store"), place.store},
               {QStringLiteral("members"), members},
               {QStringLiteral("payload"), QString(length, fill)}};
}

void commitTransaction(Database& db, qint64 n) {
    db.transaction([&](Transaction& txn) {
        for (const RecordPlace& place : placesOf(n)) {
            stringMapStoreFactory.store(place.store).record(place.key).put(txn, valueOf(n, place));
        }
    });
}

using State = std::map<QString, std::map<QString, Map>>;

// The stores exactly as they are after transactions 1 to n, and nothing of a later one.
State stateAfter(qint64 n) {
    State state;
    for (qint64 c = 1; c <= n; ++c) {
        // Each bulk transaction rewrites every bulk record: only the last one shows.
        const bool superseded = isBulk(c) && c + bulkEvery <= n;
        for (const RecordPlace& place : placesOf(c)) {
            if (!(superseded && place.store == bulkStore)) {
                state[place.store][place.key] = valueOf(c, place);
            }
        }
    }
    return state;
}

State stateOf(Database& db) {
    State state;
    for (const QString& store : {salesStore, itemsStore, logStore, bulkStore}) {
        for (const RecordSnapshot& snapshot : stringMapStoreFactory.store(store).find(db)) {
            state[store][snapshot.key().toText()] = snapshot.value();
        }
    }
    return state;
}

// Which stores differ, and in how many records, for the failure message.
QString differences(const State& found, const State& expected) {
    QStringList lines;
    for (const QString& store : {salesStore, itemsStore, logStore, bulkStore}) {
        const auto foundRecords = found.count(store) ? found.at(store) : std::map<QString, Map>();
        const auto expectedRecords = expected.count(store) ? expected.at(store) : std::map<QString, Map>();
        qsizetype differing = 0;
        for (const auto& [key, value] : expectedRecords) {
            const auto other = foundRecords.find(key);
            differing += other == foundRecords.end() || !(other->second == value) ? 1 : 0;
        }
        for (const auto& [key, value] : foundRecords) {
            differing += expectedRecords.count(key) ? 0 : 1;
        }
        if (differing > 0) {
            lines << QStringLiteral("%1: %2 records differ (%3 found, %4 expected)")
                         .arg(store)
                         .arg(differing)
                         .arg(foundRecords.size())
                         .arg(expectedRecords.size());
        }
    }
    return lines.join(QStringLiteral("; "));
}

qint64 highestCounter(const State& state) {
    qint64 highest = 0;
    for (const auto& [store, records] : state) {
        for (const auto& [key, value] : records) {
            highest = std::max(highest, value.value(u"counter").toInt());
        }
    }
    return highest;
}

// The child: opens the database and commits transactions from the given counter on, reporting each
// one after its call returned. "compacting" announces a transaction whose commit will compact,
// "writing" the start of the write of a bulk transaction's lines.
int commitUntilKilled(const QString& path, qint64 first) {
    // The file system tells when the lines of a bulk transaction start to go out.
    const auto files = std::make_shared<FaultyFileSystem>(posixFileSystem());
    bool bulk = false;
    files->setObserver([&](FileOperation operation, const QString& file) {
        if (bulk && operation == FileOperation::write && file == path) {
            std::printf("writing\n");
            std::fflush(stdout);
        }
    });
    const std::shared_ptr<Database> db = databaseFactoryIo().openDatabase(path, {.fileSystem = files});
    std::printf("open\n");
    std::fflush(stdout);
    for (qint64 n = first;; ++n) {
        const auto lines = qint64(placesOf(n).size());
        DatabaseExportStat next = db->exportStat();
        next.lineCount += lines;
        next.obsoleteLineCount += lines - 1;
        if (next.needsCompaction()) {
            std::printf("compacting\n");
        }
        std::fflush(stdout);
        bulk = isBulk(n);
        commitTransaction(*db, n);
        std::printf("ack %lld %lld\n", static_cast<long long>(n),
                    static_cast<long long>(db->exportStat().compactCount));
        std::fflush(stdout);
    }
}

// The failed compactions that a test causes are logged as warnings; that log is expected there.
struct QuietDatabaseLog {
    QuietDatabaseLog() { QLoggingCategory::setFilterRules(QStringLiteral("quarnel.database.warning=false")); }
    ~QuietDatabaseLog() { QLoggingCategory::setFilterRules(QString()); }
    QuietDatabaseLog(const QuietDatabaseLog&) = delete;
    QuietDatabaseLog& operator=(const QuietDatabaseLog&) = delete;
};

std::shared_ptr<Database> reopen(std::shared_ptr<Database>& db, const MemoryFiles& files) {
    db->close();
    db.reset();
    return files.open();
}

} // namespace

class CrashSafetyTest : public QObject {
    Q_OBJECT

private slots:
    // The child is killed at random moments, some of them while it writes a bulk transaction or
    // compacts. After every kill the reopened database holds every acknowledged transaction whole, at
    // most one more (committed but not yet reported) whole, and nothing of any other.
    void killedWriterLosesNothingAcknowledged() {
        const TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);

        qint64 next = 1;
        qint64 compactions = 0;
        int compactionFilesLeft = 0;
        for (int round = 0; round < 36; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(childFlag), path, QString::number(next)});
            QVERIFY(child.waitForStarted());
            QByteArray output;
            const auto killSoonAfter = [&](const QByteArray& announcement, int withinMicroseconds) {
                QElapsedTimer waited;
                waited.start();
                while (!output.contains(announcement) && waited.elapsed() < 20'000) {
                    child.waitForReadyRead(100);
                    output += child.readAllStandardOutput();
                }
                QThread::usleep(random.bounded(withinMicroseconds));
            };
            if (round % 3 == 1) {
                killSoonAfter("writing", 3'000);
            } else if (round % 3 == 2) {
                killSoonAfter("compacting", 20'000);
            } else {
                QThread::msleep(random.bounded(400));
            }
            child.kill();
            QVERIFY(child.waitForFinished());
            output += child.readAllStandardOutput();
            if (QFileInfo::exists(dir.filePath(QStringLiteral("~velto.db")))) {
                ++compactionFilesLeft;
            }

            qint64 acknowledged = next - 1;
            qint64 roundCompactions = 0;
            for (const QByteArray& line : output.split('\n')) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() == 3 && parts[0] == "ack") {
                    QCOMPARE(parts[1].toLongLong(), acknowledged + 1);
                    acknowledged = parts[1].toLongLong();
                    roundCompactions = parts[2].toLongLong();
                }
            }
            compactions += roundCompactions;

            std::shared_ptr<Database> db = databaseFactoryIo().openDatabase(path);
            const auto state = stateOf(*db);
            const qint64 highest = highestCounter(state);
            QVERIFY2(highest == acknowledged || highest == acknowledged + 1,
                     qPrintable(QStringLiteral("round %1: acknowledged %2, found %3")
                                    .arg(round)
                                    .arg(acknowledged)
                                    .arg(highest)));
            const State expected = stateAfter(highest);
            QVERIFY2(state == expected,
                     qPrintable(QStringLiteral("round %1: the stores differ from transactions 1 to %2: %3")
                                    .arg(round)
                                    .arg(highest)
                                    .arg(differences(state, expected))));
            db->close();
            next = highest + 1;
        }
        qInfo("%lld transactions, %lld compactions, %d kills with a compaction file beside the database",
              next - 1, compactions, compactionFilesLeft);
        QVERIFY(compactions > 0);
    }

    // A transaction whose lines cannot be written raises and changes neither the stores nor the file.
    void failedAppendChangesNothing_data() {
        QTest::addColumn<FileOperation>("operation");
        QTest::newRow("write") << FileOperation::write;
        QTest::newRow("sync") << FileOperation::sync;
    }

    void failedAppendChangesNothing() {
        QFETCH(FileOperation, operation);
        const MemoryFiles files;
        std::shared_ptr<Database> db = files.open();
        commitTransaction(*db, 1);
        commitTransaction(*db, 2);
        const QByteArray fileBefore = files.written();
        const auto stateBefore = stateOf(*db);
        const DatabaseExportStat statBefore = db->exportStat();

        files.faulty->fail({.operation = operation, .path = files.path});
        QVERIFY_THROWS_EXCEPTION(DatabaseException, db->transaction([&](Transaction& txn) {
            stringMapStoreFactory.store(salesStore)
                .record(QStringLiteral("s1"))
                .put(txn, valueOf(3, RecordPlace{salesStore, QStringLiteral("s1")}));
            stringMapStoreFactory.store(logStore).record(QStringLiteral("l2")).deleteRecord(txn);
            stringMapStoreFactory.store(QStringLiteral("new")).record(QStringLiteral("x")).put(txn, Map{});
        }));
        QCOMPARE(files.written(), fileBefore);
        QVERIFY(stateOf(*db) == stateBefore);
        QVERIFY(!stringMapStoreFactory.store(QStringLiteral("new")).record(QStringLiteral("x")).get(*db));
        QCOMPARE(db->exportStat().toMap(), statBefore.toMap());

        commitTransaction(*db, 3);
        db = reopen(db, files);
        QVERIFY(stateOf(*db) == stateAfter(3));
        QVERIFY(!stringMapStoreFactory.store(QStringLiteral("new")).record(QStringLiteral("x")).get(*db));
        db->close();
    }

    void failedCompactionKeepsTheOldFile_data() {
        QTest::addColumn<FileOperation>("operation");
        QTest::newRow("open") << FileOperation::open;
        QTest::newRow("write") << FileOperation::write;
        QTest::newRow("sync") << FileOperation::sync;
        QTest::newRow("rename") << FileOperation::rename;
    }

    void failedCompactionKeepsTheOldFile() {
        QFETCH(FileOperation, operation);
        const MemoryFiles files;
        std::shared_ptr<Database> db = files.open();
        for (qint64 n = 1; n <= 4; ++n) {
            commitTransaction(*db, n);
        }
        const QByteArray fileBefore = files.content();
        const DatabaseExportStat statBefore = db->exportStat();
        files.faulty->fail({.operation = operation, .path = files.tmpPath()});
        QVERIFY_THROWS_EXCEPTION(DatabaseException, db->compact());
        QCOMPARE(files.content(), fileBefore);
        QCOMPARE(db->exportStat().toMap(), statBefore.toMap());
        QVERIFY(!files.memory->isFile(files.tmpPath()));

        commitTransaction(*db, 5);
        db = reopen(db, files);
        QVERIFY(stateOf(*db) == stateAfter(5));
        db->close();
    }

    // A compaction that a commit sets off and that fails does not undo the commit: its lines are in
    // the file already.
    void failedAutomaticCompactionKeepsTheCommit() {
        const MemoryFiles files;
        std::shared_ptr<Database> db = files.open();
        qint64 n = 0;
        {
            const QuietDatabaseLog quiet;
            files.faulty->fail(
                {.operation = FileOperation::rename, .times = std::numeric_limits<qint64>::max()});
            do {
                commitTransaction(*db, ++n);
            } while (n < 20);
            QVERIFY(db->exportStat().needsCompaction());
        }
        QCOMPARE(db->exportStat().compactCount, 0);
        QVERIFY(stateOf(*db) == stateAfter(n));
        files.faulty->clearFaults();
        db = reopen(db, files);
        QVERIFY(stateOf(*db) == stateAfter(n));
        db->close();
    }
};

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == childFlag) {
        QCoreApplication app(argc, argv);
        return commitUntilKilled(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
    }
    QCoreApplication app(argc, argv);
    CrashSafetyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash_safety.moc"
