/*
 * Reads a backup file on a pool thread and hands the decoded map over through a future. The head
 * is read and tested first, then the rest follows in chunks with progress and a look at
 * cancellation between them, and last the whole is decoded. A failure at any step becomes the
 * future's exception, while a cancelled reading ends without a result.
 */
#include "data/backup/backup_file_reader.h"

#include "core/errors.h"
#include "data/backup/backup_file.h"

#include <QFile>
#include <QPromise>
#include <QThreadPool>
#include <algorithm>
#include <memory>
#include <optional>

namespace velto {

namespace {

// Enough to tell text from anything else, small enough to be read at once.
constexpr qint64 backupHeadBytes = 4 * 1024;
constexpr qint64 backupChunkBytes = 4 * 1024 * 1024;
constexpr int backupPercentDone = 100;

void showReadProgress(QPromise<quarnel::Map>& promise, qint64 read, qint64 size) {
    // The minimum keeps the value at 100 or below if the file grows while it is read. With 6 MB of
    // 8 MB read it gives 75.
    if (size > 0)
        promise.setProgressValue(int(std::min(read, size) * backupPercentDone / size));
}

// Nothing when the reading was cancelled.
std::optional<QByteArray> readBackupBytes(QPromise<quarnel::Map>& promise, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("No se pudo leer el archivo"));
    // A pipe has no size: its progress is a busy one.
    const qint64 size = file.isSequential() ? 0 : file.size();
    promise.setProgressRange(0, size > 0 ? backupPercentDone : 0);
    promise.setProgressValueAndText(0, QStringLiteral("Leyendo el respaldo…"));
    QByteArray bytes = file.read(backupHeadBytes);
    if (!beginsLikeBackupFile(bytes))
        throw StateError(QStringLiteral("El archivo no es válido"));
    // Memory for the whole file is set aside only once the head has passed the test.
    if (size > 0)
        bytes.reserve(size);
    while (!promise.isCanceled()) {
        showReadProgress(promise, bytes.size(), size);
        const QByteArray chunk = file.read(backupChunkBytes);
        if (chunk.isEmpty())
            break;
        bytes.append(chunk);
    }
    if (promise.isCanceled())
        return std::nullopt;
    // An empty chunk means the end of the file or a failed read, and only the error state tells
    // them apart. Without this test a file cut short would go on to the decoder.
    if (file.error() != QFileDevice::NoError)
        throw StateError(QStringLiteral("No se pudo leer el archivo"));
    return bytes;
}

void readBackupInto(QPromise<quarnel::Map>& promise, const QString& path) {
    const std::optional<QByteArray> bytes = readBackupBytes(promise, path);
    if (!bytes)
        return;
    promise.setProgressRange(0, 0);
    promise.setProgressValueAndText(0, QStringLiteral("Revisando el respaldo…"));
    promise.addResult(decodeBackupFile(*bytes));
}

} // namespace

QFuture<quarnel::Map> readBackupFile(const QString& path) {
    // Shared because the pool's task must be copyable and a QPromise can only be moved.
    const auto promise = std::make_shared<QPromise<quarnel::Map>>();
    QFuture<quarnel::Map> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path] {
        try {
            readBackupInto(*promise, path);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        // Reached after a result, a failure and a cancellation alike; without it, whoever waits on
        // the future would not be released.
        promise->finish();
    });
    return future;
}

} // namespace velto
