#pragma once

#include "quarnel/api/file_system.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quarnel {

// The operations that a FaultyFileSystem can make fail.
enum class FileOperation { open, write, sync, truncate, rename, syncFolder, allocate };

// Calls of one operation that are to fail.
struct Fault {
    FileOperation operation;
    // Which of the next calls fails first: 1 for the very next one.
    qint64 call = 1;
    // How many calls in a row fail from there.
    qint64 times = 1;
    // A failing write first writes this many of its bytes; half of them when none is given.
    std::optional<qint64> keptBytes = std::nullopt;
    // Only calls about this file count; every call when empty.
    QString path = {};
};

// Passes every call to another file system, except the calls a test chose to fail: those raise
// DatabaseException (DatabaseError::fileSystem) instead, a write after writing part of its bytes, as
// a full disk would.
class FaultyFileSystem final : public FileSystem {
public:
    explicit FaultyFileSystem(std::shared_ptr<FileSystem> inner);

    void fail(const Fault& fault);
    // Forgets the faults that have not happened yet.
    void clearFaults() { planned.clear(); }
    // Told of every call before it runs, with the path it is about.
    void setObserver(std::function<void(FileOperation, const QString& path)> observer);
    // Told of every stat of an open file once it has answered, with the file's path: what it does to
    // the file happens after a check of the file and before what the check let through.
    void setAfterStat(std::function<void(const QString& path)> afterStat);
    // Called by an open file's stat once it has answered.
    void statAnswered(const QString& path) const;
    // How many calls of the operation were made so far.
    qint64 calls(FileOperation operation) const;

    bool isFile(const QString& path) const override;
    QString canonicalPath(const QString& path) const override;
    void makeFolders(const QString& folder) override;
    std::unique_ptr<File> open(const QString& path, FileAccess access) override;
    void rename(const QString& from, const QString& to) override;
    bool remove(const QString& path) override;
    void syncFolder(const QString& folder) override;
    std::optional<FileIdentity> identity(const QString& path) const override;
    QDateTime now() const override;

    // Counts the call and answers whether it must fail, and for a write how many bytes go first.
    struct Decision {
        bool failing = false;
        std::optional<qint64> keptBytes = std::nullopt;
    };
    Decision next(FileOperation operation, const QString& path);

private:
    std::shared_ptr<FileSystem> inner;
    // Each one's call counts down to 1 over the calls it matches, then its times.
    std::vector<Fault> planned;
    std::array<qint64, 7> callCounts{};
    std::function<void(FileOperation, const QString&)> observer;
    std::function<void(const QString&)> afterStat;
};

} // namespace quarnel
