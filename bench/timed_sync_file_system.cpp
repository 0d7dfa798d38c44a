/*
 * Passes file system calls on to the local POSIX file system and times only the syncs. A file
 * opened here comes back in a wrapper that forwards reads, writes and locks unchanged, and adds
 * the time of its own syncs to the same total that folder syncs add to. Nothing here sets that
 * total back to zero, so a caller timing one phase resets it or takes the difference of two
 * readings.
 */
#include "timed_sync_file_system.h"

#include "quarnel/io/posix_file_system.h"

namespace bench {

namespace {

class TimedFile final : public quarnel::File {
public:
    TimedFile(std::unique_ptr<quarnel::File> file, Clock::duration& synced)
        : file(std::move(file))
        , synced(synced) {}

    qint64 size() const override { return file->size(); }
    qint64 read(qint64 offset, char* data, qint64 size) override { return file->read(offset, data, size); }
    void write(qint64 offset, std::span<const QByteArrayView> pieces) override {
        file->write(offset, pieces);
    }
    void truncate(qint64 size) override { file->truncate(size); }
    void allocate(qint64 size) override { file->allocate(size); }
    quarnel::FileIdentity identity() const override { return file->identity(); }
    bool tryLock() override { return file->tryLock(); }
    void sync() override {
        const auto start = Clock::now();
        // If this throws, the line below is skipped and the failed attempt's time is not counted.
        file->sync();
        synced += Clock::now() - start;
    }

private:
    std::unique_ptr<quarnel::File> file;
    // The total lives in the TimedSyncFileSystem that opened the file, so the file must not
    // outlive it.
    Clock::duration& synced;
};

} // namespace

TimedSyncFileSystem::TimedSyncFileSystem()
    : local(quarnel::posixFileSystem()) {}

bool TimedSyncFileSystem::isFile(const QString& path) const {
    return local->isFile(path);
}

QString TimedSyncFileSystem::canonicalPath(const QString& path) const {
    return local->canonicalPath(path);
}

void TimedSyncFileSystem::makeFolders(const QString& folder) {
    local->makeFolders(folder);
}

std::unique_ptr<quarnel::File> TimedSyncFileSystem::open(const QString& path, quarnel::FileAccess access) {
    return std::make_unique<TimedFile>(local->open(path, access), synced);
}

void TimedSyncFileSystem::rename(const QString& from, const QString& to) {
    local->rename(from, to);
}

bool TimedSyncFileSystem::remove(const QString& path) {
    return local->remove(path);
}

void TimedSyncFileSystem::syncFolder(const QString& folder) {
    const auto start = Clock::now();
    local->syncFolder(folder);
    synced += Clock::now() - start;
}

std::optional<quarnel::FileIdentity> TimedSyncFileSystem::identity(const QString& path) const {
    return local->identity(path);
}

QDateTime TimedSyncFileSystem::now() const {
    return local->now();
}

} // namespace bench
