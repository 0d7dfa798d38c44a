#pragma once

#include "quarnel/api/file_system.h"

#include <chrono>
#include <memory>
#include <optional>

namespace bench {

using Clock = std::chrono::steady_clock;

// The local file system, adding up the time of every sync of a file or a folder: a benchmark of the
// store's own work leaves the disk's sync out.
class TimedSyncFileSystem final : public quarnel::FileSystem {
public:
    Clock::duration synced{};

    TimedSyncFileSystem();

    bool isFile(const QString& path) const override;
    QString canonicalPath(const QString& path) const override;
    void makeFolders(const QString& folder) override;
    std::unique_ptr<quarnel::File> open(const QString& path, quarnel::FileAccess access) override;
    void rename(const QString& from, const QString& to) override;
    bool remove(const QString& path) override;
    void syncFolder(const QString& folder) override;
    std::optional<quarnel::FileIdentity> identity(const QString& path) const override;
    QDateTime now() const override;

private:
    std::shared_ptr<quarnel::FileSystem> local;
};

} // namespace bench
