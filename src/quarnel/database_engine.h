#pragma once

#include "quarnel/api/database_mode.h"
#include "quarnel/api/export_stat.h"
#include "quarnel/api/meta.h"
#include "quarnel/change_log.h"
#include "quarnel/io/file_storage.h"
#include "quarnel/line_import.h"
#include "quarnel/store_table.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quarnel {

struct DatabaseOpenOptions;

// The state of one database file held in memory, and the operations that change it: the stores,
// the header, the line statistics, the running transaction and the file.
class DatabaseEngine {
public:
    DatabaseEngine(std::shared_ptr<FileSystem> fileSystem, const QString& path);
    // Closes the database when nobody did.
    ~DatabaseEngine();
    DatabaseEngine(const DatabaseEngine&) = delete;
    DatabaseEngine& operator=(const DatabaseEngine&) = delete;

    const QString& path() const { return fileStorage.path(); }
    FileStorage& storage() { return fileStorage; }
    StoreTable& stores() { return storeTable; }
    DatabaseExportStat& stat() { return lineStat; }
    std::optional<Meta>& meta() { return header; }
    bool isReadOnly() const { return mode == DatabaseMode::readOnly; }

    // Reads the file into the stores (database_open.cpp); on failure the engine is left closed and
    // the error raised.
    void open(const DatabaseOpenOptions& options);
    // Releases the file; later store lookups raise DatabaseException 3.
    void close();
    bool isClosed() const { return closed; }
    // Raises DatabaseException 3 once closed.
    void checkOpen() const;

    // The store of a name for an operation, made when missing.
    Store& storeFor(const QString& name);

    // Starts a transaction block and answers its id. Raises when the database is closed or a block is
    // already running (a block must use its own transaction).
    qint64 beginTransaction();
    // Writes the staged records of every store to the file, then applies them and the dropped stores
    // to memory. Answers whether lines were written.
    bool commitTransaction();
    // Drops whatever is still staged and ends the block.
    void endTransaction();
    // Consumes a transaction id for a step that stages nothing (the header of a new file).
    qint64 nextTransactionId() { return ++lastTransactionId; }
    bool isCurrent(qint64 transactionId) const;
    bool isBlockRunning() const { return currentTransactionId != 0; }
    // Raises StateError while a block runs: what waits for the block would wait forever.
    void checkNoBlockRunning() const;
    // Raises StateError when the id is not the running block's.
    void checkTransaction(qint64 transactionId) const;

    // Staging, for the running transaction.
    void stagePut(qint64 transactionId, const QString& storeName, const Value& key, const Value& value);
    // The key when there was a record to delete (a staged deletion counts), else nothing.
    std::optional<Value> stageDelete(qint64 transactionId, const QString& storeName, const Value& key);
    void stageDrop(qint64 transactionId, const QString& storeName);

    // The value a reader sees: the transaction's staged write first when it is given, else the
    // committed record. Nothing when there is no record.
    std::optional<Value> read(std::optional<qint64> transactionId, const QString& storeName,
                              const Value& key);

    // 0 for a store never changed and never loaded with records; otherwise a number that grows with
    // every committed change of the store.
    qint64 storeRevision(const QString& storeName) const;
    // The keys put or deleted in the store by the transactions committed after that revision, each
    // once; nothing when the changes kept in memory cannot tell (see Database::changedKeysSince).
    std::optional<std::vector<Value>> changedKeysSince(const QString& storeName, qint64 revision) const;
    // Gives every store loaded with records a revision (the import, once it is done).
    void markLoadedStores();

    // Rewrites the file from memory: the header, then every record of every store in table order.
    void compact();
    // Compacts when the statistics call for it; a failure leaves the old file and is only logged,
    // since the committed lines are already safe in it.
    void compactIfNeeded();

private:
    // Raises DatabaseException 6 once the file changed under the open database.
    void checkFileUnchanged();
    // Appends the lines through the file storage and counts the lines its first append cut away.
    void appendToFile(const std::vector<QByteArray>& lines);
    void undropStore(const QString& name);
    void findOrCreateFile();
    ImportResult importFile();
    // Keeps a copy of a damaged file, then compacts; a failure is only logged.
    void repairOrCompact(bool damaged);
    void replaceUnreadableFile();
    void finishOpen(std::optional<qint64> requestedVersion);

    FileStorage fileStorage;
    StoreTable storeTable;
    DatabaseExportStat lineStat;
    // Lines counted at open after the whole transactions (the end of an append cut short), which
    // the first append cuts away.
    qint64 tornLineCount = 0;
    std::optional<Meta> header;
    DatabaseMode mode = DatabaseMode::neverFails;
    bool closed = false;

    qint64 lastTransactionId = 0;
    qint64 currentTransactionId = 0;
    std::vector<QString> droppedStoreNames;

    QHash<QString, qint64> revisions;
    qint64 lastRevision = 0;
    std::unordered_map<QString, StoreChangeLog> changeLogs;
    // The lines of the last commit, kept for the next one.
    QByteArray commitLines;
};

} // namespace quarnel
