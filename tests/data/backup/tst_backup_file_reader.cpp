/*
 * Checks how a backup is read from disk: first a look at the opening bytes, then the whole file,
 * decoded into a map. beginsLikeBackupFile is tried directly on short heads, while readBackupFile
 * is tried on real files and on a pipe that stays open. Each reading comes as a QFuture, so the
 * tests wait for it to finish before they ask for its result or its refusal.
 */
#include "data/backup/backup_file.h"
#include "data/backup/backup_file_reader.h"
#include "support/file_fixtures.h"
#include "support/held_pipe_file.h"
#include "support/store_fixtures.h"
#include "support/temp_dir.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace velto;
using namespace velto::test;

namespace {

const QString invalidFile = QStringLiteral("El archivo no es válido");

// Bytes that are nothing, as a photo or a damaged disk gives them.
QByteArray noise(qsizetype size) {
    // Starting uninitialized is fine because the loop sets every byte. The fixed seed gives the
    // same noise on each run. The size must be at least 1, since the first byte is looked at
    // afterwards.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(65);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    // Never the brace an object opens with, which one byte in 256 would be.
    if (bytes[0] == '{')
        bytes[0] = '\x8f';
    return bytes;
}

// The refusal the reading ended with, or "" when it gave a backup.
QString readingRefusal(const QFuture<quarnel::Map>& reading) {
    // Asking for the result rethrows what the reading threw, and the map itself is not needed
    // here. It would block on an unfinished reading, so callers wait first.
    return refusal([&reading] { static_cast<void>(reading.result()); });
}

quarnel::Map sampleBackup() {
    // 400 rows take more than 16 KB once encoded, so a reading that stopped after the opening
    // bytes would not give back the same map.
    quarnel::List items;
    for (int n = 0; n < 400; ++n)
        items.append(quarnel::Map{{"key", QStringLiteral("i-%1").arg(n)},
                                  {"value", quarnel::Map{{"name", QStringLiteral("Artículo %1").arg(n)}}}});
    return quarnel::Map{{"schema", backupSchema()}, {"data", quarnel::Map{{"items", items}}}};
}

} // namespace

class BackupFileReaderTest : public QObject {
    Q_OBJECT

private slots:
    void theFirstBytesTellWhatCannotBeABackup_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("mayBe");
        QTest::newRow("our own file") << QByteArray("{\n  \"schema\": \"velto-business-backup-v1\",") << true;
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"schema\"") << true;
        QTest::newRow("blanks first") << QByteArray(" \r\n\t{ \"data\"") << true;
        QTest::newRow("an empty object") << QByteArray("{}") << true;
        QTest::newRow("only the brace so far") << QByteArray("{\n   ") << true;
        // \xC3 is the first byte of a two-byte character such as é. A head may end in the middle
        // of one, so that is not held against the file.
        QTest::newRow("a sign cut at the end") << QByteArray("{\"name\": \"Caf\xC3") << true;
        QTest::newRow("nothing") << QByteArray() << false;
        QTest::newRow("only blanks") << QByteArray("  \n ") << false;
        QTest::newRow("a list") << QByteArray("[{\"schema\"") << false;
        QTest::newRow("a number as key") << QByteArray("{1: 2}") << false;
        QTest::newRow("bytes that are no UTF-8") << QByteArray("{\"name\": \"\xFF\xFE\"") << false;
        QTest::newRow("noise") << noise(4096) << false;
        // The start is acceptable for an object, so it is the invalid UTF-8 after it that must
        // give the noise away.
        QTest::newRow("noise after a brace") << QByteArray("{\"") + noise(200) << false;
    }
    void theFirstBytesTellWhatCannotBeABackup() {
        QFETCH(QByteArray, head);
        QFETCH(bool, mayBe);
        QCOMPARE(beginsLikeBackupFile(head), mayBe);
    }

    void aBackupFileIsReadWholeAndDecoded() {
        TempDir dir;
        const quarnel::Map backup = sampleBackup();
        const QString path = dir.filePath(QStringLiteral("respaldo.json"));
        velto::test::writeFile(path, encodeBackupFile(backup));
        const QFuture<quarnel::Map> reading = readBackupFile(path);
        // Waits with a time limit while events keep running, so a reading that hangs fails the
        // test instead of blocking it.
        QVERIFY(QTest::qWaitFor([&reading] { return reading.isFinished(); }));
        QCOMPARE(readingRefusal(reading), QString());
        QCOMPARE(reading.result(), backup);
    }

    void aMissingFileIsRefused() {
        TempDir dir;
        const QFuture<quarnel::Map> reading = readBackupFile(dir.filePath(QStringLiteral("ninguno.json")));
        QVERIFY(QTest::qWaitFor([&reading] { return reading.isFinished(); }));
        // A file that cannot be opened has its own message, different from that of a file with the
        // wrong content.
        QCOMPARE(readingRefusal(reading), QStringLiteral("No se pudo leer el archivo"));
    }

    // The rest of the pipe never comes while the test runs: only a reader that decides on the first
    // bytes answers.
    void noiseIsRefusedFromItsFirstBytesWithoutReadingOn_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::newRow("noise") << noise(16 * 1024);
        // Blanks after the bracket are harmless in JSON, so only the bracket itself can settle the
        // refusal.
        QTest::newRow("a list") << QByteArray("[") + QByteArray(16 * 1024, ' ');
    }
    void noiseIsRefusedFromItsFirstBytesWithoutReadingOn() {
        QFETCH(QByteArray, first);
        TempDir dir;
        HeldPipeFile pipe(dir.filePath(QStringLiteral("respaldo.json")), first);
        QVERIFY(pipe.ready());
        const QFuture<quarnel::Map> reading = readBackupFile(pipe.path());
        // A reader that waited for the end of the pipe would run out the time limit and fail here.
        QVERIFY(QTest::qWaitFor([&reading] { return reading.isFinished(); }));
        QCOMPARE(readingRefusal(reading), invalidFile);
    }
};

VELTO_TEST(BackupFileReaderTest)
#include "tst_backup_file_reader.moc"
