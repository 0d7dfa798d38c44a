#include "quarnel/api/database_factory.h"
#include "quarnel/api/errors.h"
#include "quarnel/api/store_ref.h"
#include "quarnel/io/faulty_file_system.h"
#include "quarnel/io/posix_file_system.h"
#include "support/database_fixtures.h"
#include "support/file_fixtures.h"
#include "support/memory_files.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QLoggingCategory>
#include <QtTest>
#include <unistd.h>

using namespace quarnel;
using namespace velto::test;

namespace {

enum class Act { linkMade, deleted, movedOver, cutShort, rewrittenInPlace };
enum class Then { commit, read, reopen };

QByteArray oneFieldRecordLine(const QString& key) {
    return "{\"key\":\"" + key.toUtf8() + "\",\"value\":{\"n\":1}}\n";
}

QByteArray fileOfKeys(const QStringList& keys) {
    QByteArray bytes = databaseHeader;
    for (const QString& key : keys)
        bytes += oneFieldRecordLine(key);
    return bytes;
}

QStringList numberedKeys(const QString& prefix, int count) {
    QStringList keys;
    for (int n = 0; n < count; ++n)
        keys << prefix + QString::number(n);
    return keys;
}

// The larger file another program moves into place: twenty records the open database never saw.
const QStringList movedKeys = numberedKeys(QStringLiteral("m"), 20);
// What another program writes over the file in place.
const QByteArray rewritten = fileOfKeys({QStringLiteral("r")});

QStringList sortedKeys(Database& db) {
    QStringList keys;
    for (const RecordSnapshot& record : mainStoreRef().find(db))
        keys << record.key().toText();
    keys.sort();
    return keys;
}

void put(Database& db, const QString& key) {
    mainStoreRef().record(key).put(db, Map{{QStringLiteral("n"), 1}});
}

// The database file on disk or in memory, and what another program does to it while it is open.
class Place {
public:
    explicit Place(bool onDisk)
        : onDisk(onDisk)
        , path(onDisk ? dir.filePath(QStringLiteral("velto.db")) : memoryFiles.path)
        , other(onDisk ? dir.filePath(QStringLiteral("other.db")) : QStringLiteral("/data/other.db")) {}

    std::shared_ptr<Database> open() const { return openAs(path, false); }

    // Another process is another file system object over the same files: the factory of this
    // process does not know its databases.
    std::shared_ptr<Database> openAs(const QString& at, bool anotherProcess) const {
        DatabaseOpenOptions options;
        if (!onDisk)
            options.fileSystem =
                anotherProcess ? std::make_shared<FaultyFileSystem>(memoryFiles.memory) : memoryFiles.faulty;
        else if (anotherProcess)
            options.fileSystem = std::make_shared<FaultyFileSystem>(posixFileSystem());
        return databaseFactoryIo().openDatabase(at, options);
    }

    void act(Act act) const {
        MemoryFileSystem& memory = *memoryFiles.memory;
        switch (act) {
        case Act::linkMade:
            if (onDisk)
                QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()),
                         0);
            else
                memory.link(path, other);
            break;
        case Act::deleted:
            if (onDisk)
                QVERIFY(QFile::remove(path));
            else
                QVERIFY(memory.remove(path));
            break;
        case Act::movedOver:
            if (onDisk) {
                writeFile(other, fileOfKeys(movedKeys));
                QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
                         0);
            } else {
                memory.setFileContent(other, fileOfKeys(movedKeys));
                memory.rename(other, path);
            }
            break;
        case Act::cutShort:
            if (onDisk)
                QCOMPARE(::truncate(QFile::encodeName(path).constData(), 0), 0);
            else
                memory.open(path, FileAccess::write)->truncate(0);
            break;
        case Act::rewrittenInPlace:
            if (onDisk) {
                writeFile(path, rewritten);
            } else {
                const QByteArrayView bytes(rewritten);
                memory.open(path, FileAccess::replace)->write(0, {&bytes, 1});
            }
            break;
        }
    }

    bool exists() const { return onDisk ? QFile::exists(path) : memoryFiles.memory->isFile(path); }
    QByteArray bytes() const { return onDisk ? writtenBytes(path) : memoryFiles.written(); }
    // Copies set aside by an open that found a file without a header.
    bool hasDamagedCopy() const {
        const QStringList names =
            onDisk ? QDir(dir.path()).entryList(QDir::Files) : memoryFiles.memory->filePaths();
        return std::any_of(names.begin(), names.end(),
                           [](const QString& name) { return name.contains(QStringLiteral(".damaged-")); });
    }
    const QString& filePath() const { return path; }
    const QString& otherPath() const { return other; }

private:
    bool onDisk;
    TempDir dir;
    MemoryFiles memoryFiles;
    QString path;
    QString other;
};

} // namespace

Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(Then)

// Another program deletes, links, moves, cuts or rewrites the database file while it is open: the
// database goes on where that is safe, and otherwise refuses with an error, never crashing and never
// writing into a file that is no longer its own.
class NeighbourActsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QLoggingCategory::setFilterRules(QStringLiteral("quarnel.database.warning=false")); }
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void openDatabaseAfterTheAct_data() {
        QTest::addColumn<bool>("onDisk");
        QTest::addColumn<Act>("act");
        QTest::addColumn<Then>("then");
        QTest::addColumn<bool>("refused");
        // The keys a new open finds: those the database acknowledged, or what the other program left.
        QTest::addColumn<QStringList>("keysAtReopen");
        const QStringList a{QStringLiteral("a")};
        const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
        const QStringList r{QStringLiteral("r")};
        const struct {
            const char* name;
            Act act;
            Then then;
            bool refused;
            QStringList keysAtReopen;
        } rows[] = {
            {"link made, commit", Act::linkMade, Then::commit, false, ab},
            {"link made, read", Act::linkMade, Then::read, false, a},
            {"link made, reopen", Act::linkMade, Then::reopen, false, a},
            {"deleted, commit", Act::deleted, Then::commit, true, {}},
            {"deleted, read", Act::deleted, Then::read, false, {}},
            {"deleted, reopen", Act::deleted, Then::reopen, false, {}},
            {"moved over, commit", Act::movedOver, Then::commit, true, movedKeys},
            {"moved over, read", Act::movedOver, Then::read, false, movedKeys},
            {"moved over, reopen", Act::movedOver, Then::reopen, false, movedKeys},
            {"cut short, commit", Act::cutShort, Then::commit, true, {}},
            {"cut short, read", Act::cutShort, Then::read, true, {}},
            {"cut short, reopen", Act::cutShort, Then::reopen, false, {}},
            {"rewritten in place, commit", Act::rewrittenInPlace, Then::commit, true, r},
            {"rewritten in place, read", Act::rewrittenInPlace, Then::read, true, r},
            {"rewritten in place, reopen", Act::rewrittenInPlace, Then::reopen, false, r},
        };
        for (const auto& row : rows) {
            for (const bool onDisk : {false, true})
                QTest::addRow("%s, %s", row.name, onDisk ? "on disk" : "in memory")
                    << onDisk << row.act << row.then << row.refused << row.keysAtReopen;
        }
    }

    void openDatabaseAfterTheAct() {
        QFETCH(bool, onDisk);
        QFETCH(Act, act);
        QFETCH(Then, then);
        QFETCH(bool, refused);
        QFETCH(QStringList, keysAtReopen);
        const Place place(onDisk);
        {
            const auto db = place.open();
            put(*db, QStringLiteral("a"));
        }
        // Open again, so that the record read at open keeps its line in the file.
        std::shared_ptr<Database> db = place.open();
        place.act(act);
        const QByteArray left = place.bytes();
        try {
            if (then == Then::commit)
                put(*db, QStringLiteral("b"));
            else if (then == Then::read)
                QCOMPARE(sortedKeys(*db), QStringList{QStringLiteral("a")});
            QVERIFY2(!refused, "the database went on");
        } catch (const DatabaseException& error) {
            QVERIFY2(refused, qPrintable(error.message()));
            QCOMPARE(error.code(), DatabaseError::fileChanged);
            QVERIFY2(error.message().contains(QStringLiteral("changed under the open database")),
                     qPrintable(error.message()));
            // Refused once, refused from then on.
            QVERIFY_THROWS_EXCEPTION(DatabaseException, put(*db, QStringLiteral("c")));
        }
        // A refused database leaves whatever another program put at the path as it was, closing too.
        db->close();
        if (refused || act != Act::linkMade) {
            QCOMPARE(place.exists(), act != Act::deleted);
            QCOMPARE(place.bytes(), left);
        }
        db = place.open();
        keysAtReopen.sort();
        QCOMPARE(sortedKeys(*db), keysAtReopen);
        QVERIFY(!place.hasDamagedCopy());
        db->close();
    }

    // A file cut short under the open database is noticed: reads, writes and a compaction refuse, and
    // the close leaves the file as the other program left it.
    void cutShortFileIsRefused() {
        const TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const QStringList keys = numberedKeys(QStringLiteral("k"), 3000);
        writeFile(path, fileOfKeys(keys));
        const auto db = databaseFactoryIo().openDatabase(path);
        QCOMPARE(mainStoreRef().count(*db), keys.size());
        QCOMPARE(::truncate(QFile::encodeName(path).constData(), 0), 0);
        QVERIFY_THROWS_EXCEPTION(DatabaseException, sortedKeys(*db));
        QVERIFY_THROWS_EXCEPTION(DatabaseException, mainStoreRef().record(keys.first()).get(*db));
        QVERIFY_THROWS_EXCEPTION(DatabaseException, db->compact());
        db->close();
        QCOMPARE(fileBytes(path), QByteArray());
    }

    // Another program cuts the file right after the check of a read has passed: the read still gets
    // every record the database holds, whose lines never lie in the file's own pages, and the next
    // check refuses.
    void fileCutBetweenTheCheckAndTheRead() {
        const TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        // Lines of thousands of bytes, spanning many pages of the file.
        QByteArray bytes = databaseHeader;
        std::vector<Value> values;
        for (int n = 0; n < 300; ++n) {
            const QString text(3000 + n, QLatin1Char(char('a' + n % 26)));
            bytes += QStringLiteral("{\"key\":\"k%1\",\"value\":{\"t\":\"%2\"}}\n")
                         .arg(n, 3, 10, QLatin1Char('0'))
                         .arg(text)
                         .toUtf8();
            values.push_back(Map{{QStringLiteral("t"), text}});
        }
        writeFile(path, bytes);
        const auto files = std::make_shared<FaultyFileSystem>(posixFileSystem());
        const auto db = databaseFactoryIo().openDatabase(path, {.fileSystem = files});
        bool cut = false;
        files->setAfterStat([&](const QString&) {
            if (!std::exchange(cut, true))
                QCOMPARE(::truncate(QFile::encodeName(path).constData(), 0), 0);
        });

        std::vector<Value> read;
        for (const RecordSnapshot& record : mainStoreRef().find(*db))
            read.push_back(record.rawValue());
        QVERIFY(cut);
        QCOMPARE(read, values);

        try {
            mainStoreRef().find(*db);
            QFAIL("a read went on in a file cut short");
        } catch (const DatabaseException& error) {
            QCOMPARE(error.code(), DatabaseError::fileChanged);
        }
        db->close();
        QCOMPARE(fileBytes(path), QByteArray());
    }

    // A second writer is refused however it reaches the file, and the first one goes on losing
    // nothing.
    void secondWriterIsRefused_data() {
        QTest::addColumn<bool>("onDisk");
        QTest::addColumn<QString>("way");
        for (const bool onDisk : {false, true}) {
            const char* place = onDisk ? "on disk" : "in memory";
            QTest::addRow("same path, %s", place) << onDisk << QStringLiteral("same path");
            QTest::addRow("hard link, %s", place) << onDisk << QStringLiteral("hard link");
            QTest::addRow("lock file deleted, %s", place) << onDisk << QStringLiteral("lock file deleted");
        }
        QTest::addRow("symbolic link, on disk") << true << QStringLiteral("symbolic link");
    }

    void secondWriterIsRefused() {
        QFETCH(bool, onDisk);
        QFETCH(QString, way);
        const Place place(onDisk);
        std::shared_ptr<Database> first = place.open();
        put(*first, QStringLiteral("a"));
        QString secondPath = place.filePath();
        if (way == QLatin1String("hard link")) {
            place.act(Act::linkMade);
            secondPath = place.otherPath();
        } else if (way == QLatin1String("symbolic link")) {
            QVERIFY(QFile::link(place.filePath(), place.otherPath()));
            secondPath = place.otherPath();
        } else if (way == QLatin1String("lock file deleted")) {
            QFile::remove(place.filePath() + QStringLiteral(".lock"));
        }
        try {
            const auto second = place.openAs(secondPath, true);
            put(*second, QStringLiteral("x"));
            QFAIL("a second writer opened the file");
        } catch (const DatabaseException& error) {
            QCOMPARE(error.code(), DatabaseError::inUse);
        }
        put(*first, QStringLiteral("b"));
        first->close();
        first = place.open();
        QCOMPARE(sortedKeys(*first), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        first->close();
    }
};

VELTO_TEST(NeighbourActsTest)
#include "tst_neighbour_acts.moc"
