/*
 * Puts the public database calls in front of the engine, which holds the stores and the file. Most
 * calls just forward; running a transaction is the real work here: begin, lend a handle to the
 * action, commit, end, then perhaps compact.
 */
#include "quarnel/api/database.h"

#include "quarnel/database_engine.h"
#include "quarnel/value_rules.h"

namespace quarnel {

Database::Database(FactoryKey, std::unique_ptr<DatabaseEngine> engine)
    : core(std::move(engine)) {}

Database::~Database() = default;

void Database::runTransaction(const std::function<void(Transaction&)>& action) {
    // Throws when the database is closed or a block is running, before the handles move on, so a
    // running block keeps its own.
    const qint64 id = core->beginTransaction();
    // The last handle survives one more round: when block 3 starts, handle 2 is kept and handle 1
    // destroyed.
    previousTransaction = std::move(lastTransaction);
    lastTransaction = std::make_unique<Transaction>(Transaction::DatabaseKey(), *this, id);
    Transaction& txn = *lastTransaction;
    bool wrote = false;
    try {
        action(txn);
        wrote = core->commitTransaction();
    } catch (...) {
        // Drops what is still staged and frees the engine for the next block, whether the action
        // or the commit threw.
        core->endTransaction();
        throw;
    }
    core->endTransaction();
    // Waits until the block has ended and its lines are in the file.
    if (wrote)
        core->compactIfNeeded();
}

void Database::inTransaction(const std::function<void(Transaction&)>& action) {
    runTransaction(action);
}

void Database::close() {
    // Checked first, so a call from inside a block throws and leaves the database open.
    core->checkNoBlockRunning();
    core->close();
}

bool Database::isClosed() const {
    return core->isClosed();
}

const QString& Database::path() const {
    return core->path();
}

qint64 Database::version() const {
    return core->meta() ? core->meta()->version : 0;
}

DatabaseExportStat Database::exportStat() const {
    return core->stat();
}

void Database::compact() {
    core->checkNoBlockRunning();
    core->compact();
}

std::vector<QString> Database::storeNames() const {
    std::vector<QString> names;
    for (const auto& store : core->stores())
        names.push_back(store->name());
    return names;
}

qint64 Database::storeRevision(const QString& storeName) const {
    return core->storeRevision(storeName);
}

std::optional<std::vector<Value>> Database::changedKeysSince(const QString& storeName,
                                                             qint64 revision) const {
    return core->changedKeysSince(storeName, revision);
}

Map Database::toMap() const {
    List stores;
    // Counts committed records; writes still staged in a running block are not included.
    for (const auto& store : core->stores())
        stores.append(Map{{QStringLiteral("name"), store->name()},
                          {QStringLiteral("count"), qint64(store->records().size())}});
    return Map{{QStringLiteral("path"), path()},
               {QStringLiteral("version"), version()},
               {QStringLiteral("stores"), stores},
               {QStringLiteral("exportStat"), exportStat().toMap()}};
}

QString Database::toString() const {
    return valueToText(Value(toMap()));
}

} // namespace quarnel
