/*
 * Wraps another file system and makes chosen calls fail. Opening, writing, syncing, truncating,
 * allocating, renaming and syncing a folder first ask next, which tells the observer, counts the
 * call and looks for a planned fault; the call then raises or goes on to the wrapped file system.
 * The other calls pass straight through. Opened files are wrapped too and refer back to this file
 * system, which must outlive them.
 */
#include "faulty_file_system.h"

#include <algorithm>
#include <numeric>

namespace quarnel {

namespace {

const QString injected = QStringLiteral("Input/output error (injected)");

// Shares the plan and counters of its file system, so a fault without a path hits whichever file
// makes the matching call.
class FaultyFile final : public File {
public:
    FaultyFile(FaultyFileSystem& fileSystem, QString path, std::unique_ptr<File> inner)
        : fileSystem(fileSystem)
        , path(std::move(path))
        , inner(std::move(inner)) {}

    qint64 size() const override { return inner->size(); }

    qint64 read(qint64 offset, char* data, qint64 size) override { return inner->read(offset, data, size); }

    void write(qint64 offset, std::span<const QByteArrayView> pieces) override {
        const FaultyFileSystem::Decision decision = fileSystem.next(FileOperation::write, path);
        if (!decision.failing) {
            inner->write(offset, pieces);
            return;
        }
        const qint64 total =
            std::accumulate(pieces.begin(), pieces.end(), qint64(0),
                            [](qint64 sum, QByteArrayView piece) { return sum + piece.size(); });
        // The clamp holds keptBytes within the write, so a number that is too large keeps all of
        // it. A write of 10 bytes with no number given keeps 5.
        qint64 keep = std::clamp<qint64>(decision.keptBytes.value_or(total / 2), 0, total);
        std::vector<QByteArrayView> kept;
        for (const QByteArrayView piece : pieces) {
            if (keep == 0) {
                break;
            }
            // Whole pieces are kept until the rest is smaller than one: pieces of 4 and 6 bytes
            // with 5 to keep give 4 and 1.
            kept.push_back(piece.first(std::min(keep, piece.size())));
            keep -= kept.back().size();
        }
        inner->write(offset, kept);
        throwFileError(QStringLiteral("write"), path, QStringLiteral("No space left on device (injected)"));
    }

    void truncate(qint64 size) override {
        if (fileSystem.next(FileOperation::truncate, path).failing) {
            throwFileError(QStringLiteral("truncate"), path, injected);
        }
        inner->truncate(size);
    }

    void allocate(qint64 size) override {
        if (fileSystem.next(FileOperation::allocate, path).failing) {
            throwFileError(QStringLiteral("allocate"), path,
                           QStringLiteral("No space left on device (injected)"));
        }
        inner->allocate(size);
    }

    void sync() override {
        if (fileSystem.next(FileOperation::sync, path).failing) {
            throwFileError(QStringLiteral("sync"), path, injected);
        }
        inner->sync();
    }

    // The answer is taken before the hook runs, so what the hook does to the file is not in the
    // identity returned.
    FileIdentity identity() const override {
        const FileIdentity answer = inner->identity();
        fileSystem.statAnswered(path);
        return answer;
    }

    bool tryLock() override { return inner->tryLock(); }

private:
    FaultyFileSystem& fileSystem;
    QString path;
    std::unique_ptr<File> inner;
};

} // namespace

FaultyFileSystem::FaultyFileSystem(std::shared_ptr<FileSystem> inner)
    : inner(std::move(inner)) {}

// Faults count down independently, each from the moment it is added. One that is used up stays in
// the list with times at 0 and is passed over.
void FaultyFileSystem::fail(const Fault& fault) {
    planned.push_back(fault);
}

void FaultyFileSystem::setObserver(std::function<void(FileOperation, const QString&)> observer) {
    this->observer = std::move(observer);
}

void FaultyFileSystem::setAfterStat(std::function<void(const QString& path)> afterStat) {
    this->afterStat = std::move(afterStat);
}

void FaultyFileSystem::statAnswered(const QString& path) const {
    if (afterStat)
        afterStat(path);
}

qint64 FaultyFileSystem::calls(FileOperation operation) const {
    return callCounts.at(std::size_t(operation));
}

// Goes through the whole plan on each call, since a fault still counting down must see the call
// even when an earlier one already fails it. With call 3 and times 2, two matching calls pass, the
// third and fourth fail, and later ones pass again.
FaultyFileSystem::Decision FaultyFileSystem::next(FileOperation operation, const QString& path) {
    // Runs before the count rises and the plan is read: calls does not include this call yet, and
    // a fault added by the observer can still hit it.
    if (observer) {
        observer(operation, path);
    }
    ++callCounts.at(std::size_t(operation));
    Decision decision;
    for (Fault& fault : planned) {
        if (fault.operation != operation || (!fault.path.isEmpty() && fault.path != path) ||
            fault.times <= 0) {
            continue;
        }
        if (fault.call > 1) {
            --fault.call;
        } else if (!decision.failing) {
            // Of several faults due at the same call only the first is spent; the others stay due
            // for the next matching call.
            --fault.times;
            decision = {true, fault.keptBytes};
        }
    }
    return decision;
}

bool FaultyFileSystem::isFile(const QString& path) const {
    return inner->isFile(path);
}

QString FaultyFileSystem::canonicalPath(const QString& path) const {
    return inner->canonicalPath(path);
}

void FaultyFileSystem::makeFolders(const QString& folder) {
    inner->makeFolders(folder);
}

std::unique_ptr<File> FaultyFileSystem::open(const QString& path, FileAccess access) {
    if (next(FileOperation::open, path).failing) {
        throwFileError(QStringLiteral("open"), path, injected);
    }
    return std::make_unique<FaultyFile>(*this, path, inner->open(path, access));
}

// A fault is matched by the source path, not by the target.
void FaultyFileSystem::rename(const QString& from, const QString& to) {
    if (next(FileOperation::rename, from).failing) {
        throwFileError(QStringLiteral("rename to '%1'").arg(to), from, injected);
    }
    inner->rename(from, to);
}

bool FaultyFileSystem::remove(const QString& path) {
    return inner->remove(path);
}

void FaultyFileSystem::syncFolder(const QString& folder) {
    if (next(FileOperation::syncFolder, folder).failing) {
        throwFileError(QStringLiteral("sync folder"), folder, injected);
    }
    inner->syncFolder(folder);
}

std::optional<FileIdentity> FaultyFileSystem::identity(const QString& path) const {
    return inner->identity(path);
}

QDateTime FaultyFileSystem::now() const {
    return inner->now();
}

} // namespace quarnel
