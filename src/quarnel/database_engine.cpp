#include "quarnel/database_engine.h"

#include "quarnel/api/errors.h"
#include "quarnel/api/store_ref.h"
#include "quarnel/record_lines.h"

#include <QLoggingCategory>
#include <algorithm>
#include <utility>

namespace quarnel {

namespace {

Q_LOGGING_CATEGORY(engineLog, "quarnel.database")

// The fewest changed keys a store's log keeps, however small the store; a larger store keeps up to
// an eighth of its records.
constexpr qsizetype minLoggedKeys = 1024;
constexpr qsizetype loggedShareOfRecords = 8;

// The lines of a larger transaction are not kept for the next one.
constexpr qsizetype maxKeptCommitBytes = qsizetype{16} << 20;

const QString inactiveTransactionMessage = QStringLiteral(
    "The transaction is no longer active. Make sure you (a)wait all pending operations in your "
    "transaction block");

} // namespace

DatabaseEngine::DatabaseEngine(std::shared_ptr<FileSystem> fileSystem, const QString& path)
    : fileStorage(std::move(fileSystem), path) {}

DatabaseEngine::~DatabaseEngine() {
    if (!closed)
        close();
}

void DatabaseEngine::close() {
    closed = true;
    storeTable.reset();
    changeLogs.clear();
    // Trimmed while the lock keeps other writers out.
    fileStorage.closeFile();
}

void DatabaseEngine::checkOpen() const {
    if (closed)
        throw DatabaseException(DatabaseError::closed, QStringLiteral("database is closed"));
}

void DatabaseEngine::checkFileUnchanged() {
    checkOpen();
    fileStorage.checkUnchanged();
}

Store& DatabaseEngine::storeFor(const QString& name) {
    checkOpen();
    // The records held came from the file as it was: once another program changed it, reads refuse
    // as writes do.
    fileStorage.checkContentUnchanged();
    return storeTable.get(name);
}

void DatabaseEngine::appendToFile(const std::vector<QByteArray>& lines) {
    fileStorage.appendLines(lines);
    // The first append cut away what followed the whole transactions read at open.
    lineStat.lineCount -= std::exchange(tornLineCount, 0);
}

void DatabaseEngine::checkNoBlockRunning() const {
    if (isBlockRunning())
        throw StateError(QStringLiteral("A transaction block of this database is running: give its "
                                        "operations the block's transaction, not the database"));
}

qint64 DatabaseEngine::beginTransaction() {
    checkFileUnchanged();
    checkNoBlockRunning();
    currentTransactionId = ++lastTransactionId;
    return currentTransactionId;
}

bool DatabaseEngine::commitTransaction() {
    struct StoreWrites {
        Store* store;
        std::vector<Store::Staged> writes;
    };
    std::vector<StoreWrites> commit;
    for (const auto& store : storeTable) {
        if (store->hasStaged())
            commit.push_back({store.get(), store->takeStaged()});
    }

    if (!commit.empty() && isReadOnly())
        throw DatabaseException(DatabaseError::readOnly, QStringLiteral("Read-only database"));

    // The lines go to the file in one write, before anything changes in memory: a failed write
    // leaves both as they were. The file layer ends the last line.
    qsizetype recordLines = 0;
    for (const StoreWrites& storeWrites : commit)
        recordLines += qsizetype(storeWrites.writes.size());
    // The buffer of the last commit is reused: its memory is already in place.
    QByteArray& lines = commitLines;
    lines.resize(0);
    if (recordLines > 1)
        lines += transactionStartLine(header.value_or(Meta{}), recordLines);
    for (const StoreWrites& storeWrites : commit) {
        for (const Store::Staged& write : storeWrites.writes) {
            if (!lines.isEmpty())
                lines += '\n';
            const std::optional<Value> value =
                write.value ? std::optional(write.value->decode()) : std::nullopt;
            appendRecordLine(lines, storeWrites.store->name(), write.key, value ? &*value : nullptr);
        }
    }
    if (recordLines > 0)
        appendToFile({lines});
    if (recordLines > 1)
        ++lineStat.lineCount;
    if (lines.capacity() > maxKeptCommitBytes)
        lines = QByteArray();

    for (StoreWrites& storeWrites : commit) {
        const qint64 revision = ++lastRevision;
        revisions.insert(storeWrites.store->name(), revision);
        // A store never changed before logs from its first change on: no reader holds an older
        // revision of it.
        StoreChangeLog& log = changeLogs.try_emplace(storeWrites.store->name(), revision).first->second;
        for (const Store::Staged& write : storeWrites.writes)
            log.record(revision, write.key);
        lineStat.lineCount += qint64(storeWrites.writes.size());
        lineStat.obsoleteLineCount += storeWrites.store->applyAll(std::move(storeWrites.writes));
        log.trim(
            std::max(minLoggedKeys, qsizetype(storeWrites.store->records().size()) / loggedShareOfRecords));
    }
    for (const QString& name : droppedStoreNames) {
        storeTable.remove(name);
        revisions.insert(name, ++lastRevision);
        // The store starts again empty: a reader from before the drop reads it again.
        changeLogs.insert_or_assign(name, StoreChangeLog(lastRevision));
    }
    return recordLines > 0;
}

void DatabaseEngine::endTransaction() {
    for (const auto& store : storeTable)
        store->clearStaged();
    droppedStoreNames.clear();
    currentTransactionId = 0;
}

bool DatabaseEngine::isCurrent(qint64 transactionId) const {
    return currentTransactionId != 0 && transactionId == currentTransactionId;
}

void DatabaseEngine::checkTransaction(qint64 transactionId) const {
    if (!isCurrent(transactionId))
        throw StateError(inactiveTransactionMessage);
}

void DatabaseEngine::stagePut(qint64 transactionId, const QString& storeName, const Value& key,
                              const Value& value) {
    Store& store = storeFor(storeName);
    checkTransaction(transactionId);
    store.stage(key, value);
    undropStore(storeName);
}

std::optional<Value> DatabaseEngine::stageDelete(qint64 transactionId, const QString& storeName,
                                                 const Value& key) {
    Store& store = storeFor(storeName);
    checkTransaction(transactionId);
    if (!store.findStaged(key) && !store.committedValue(key))
        return std::nullopt;
    store.stage(key, std::nullopt);
    undropStore(storeName);
    return key;
}

void DatabaseEngine::stageDrop(qint64 transactionId, const QString& storeName) {
    checkOpen();
    checkTransaction(transactionId);
    Store* store = storeTable.find(storeName);
    if (!store)
        return;
    // Staged keys first, in staging order, then the committed ones in key order.
    std::vector<Value> live;
    for (const Store::Staged& write : store->staged()) {
        if (write.value)
            live.push_back(write.key);
    }
    for (const auto& [key, value] : store->records()) {
        if (!store->findStaged(key))
            live.push_back(key);
    }
    for (const Value& key : live)
        store->stage(key, std::nullopt);
    if (!live.empty())
        undropStore(storeName);
    if (storeName != mainStoreName())
        droppedStoreNames.push_back(storeName);
}

std::optional<Value> DatabaseEngine::read(std::optional<qint64> transactionId, const QString& storeName,
                                          const Value& key) {
    const Store& store = storeFor(storeName);
    if (transactionId) {
        checkTransaction(*transactionId);
        if (const Store::Staged* staged = store.findStaged(key))
            return staged->value ? std::optional(staged->value->decode()) : std::nullopt;
    }
    if (const StoredValue* value = store.committedValue(key))
        return value->decode();
    return std::nullopt;
}

qint64 DatabaseEngine::storeRevision(const QString& storeName) const {
    checkOpen();
    return revisions.value(storeName);
}

std::optional<std::vector<Value>> DatabaseEngine::changedKeysSince(const QString& storeName,
                                                                   qint64 revision) const {
    checkOpen();
    const qint64 current = revisions.value(storeName);
    if (revision == current)
        return std::vector<Value>();
    if (revision <= 0 || revision > current)
        return std::nullopt;
    const auto log = changeLogs.find(storeName);
    if (log == changeLogs.end())
        return std::nullopt;
    return log->second.keysSince(revision);
}

void DatabaseEngine::markLoadedStores() {
    revisions.clear();
    changeLogs.clear();
    for (const auto& store : storeTable) {
        if (!store->records().empty()) {
            revisions.insert(store->name(), ++lastRevision);
            changeLogs.emplace(store->name(), lastRevision);
        }
    }
}

void DatabaseEngine::undropStore(const QString& name) {
    const auto found = std::find(droppedStoreNames.begin(), droppedStoreNames.end(), name);
    if (found != droppedStoreNames.end())
        droppedStoreNames.erase(found);
}

void DatabaseEngine::compact() {
    checkOpen();
    if (isReadOnly())
        throw DatabaseException(DatabaseError::readOnly, QStringLiteral("Read-only database"));
    // The compaction file would take the place of whatever is at the path now.
    checkFileUnchanged();
    DatabaseExportStat next;
    next.compactCount = lineStat.compactCount + 1;
    CompactionWriter writer(fileStorage);
    const auto add = [&](const QByteArray& line) {
        writer.addLine(line);
        ++next.lineCount;
    };
    add(headerLine(header.value_or(Meta{})));
    QByteArray line;
    for (const auto& store : storeTable) {
        for (const auto& [key, value] : store->records()) {
            line.resize(0);
            const Value decoded = value.decode();
            appendRecordLine(line, store->name(), key, &decoded);
            add(line);
        }
    }
    writer.commit();
    lineStat = next;
    tornLineCount = 0;
}

void DatabaseEngine::compactIfNeeded() {
    if (!lineStat.needsCompaction())
        return;
    try {
        compact();
    } catch (const std::exception& error) {
        qCWarning(engineLog) << "compaction of" << path() << "failed:" << error.what();
    }
}

void DatabaseEngine::repairOrCompact(bool damaged) {
    try {
        if (damaged)
            fileStorage.keepDamagedCopy();
        compact();
    } catch (const DatabaseException& error) {
        // A full disk, say: the file as it is holds every record read, so the open goes on and a
        // later open tries again.
        qCWarning(engineLog) << "compaction of" << path() << "at open failed:" << error.what();
    }
}

} // namespace quarnel
