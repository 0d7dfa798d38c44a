/*
 * Keeps files in memory as nodes with two contents, the current and the last synced one, under two
 * path tables, the live and the durable one. Writes change the current content; a file's sync
 * copies it to the synced one, and syncFolder copies a folder's names to the durable table.
 * dropUnsynced and cutPower rebuild the live state from these, so a write or a rename without its
 * own sync can be lost. Open files hold the node, not the path, and so outlive a rename or
 * removal.
 */
#include "memory_file_system.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace quarnel {

namespace {

using Node = MemoryFileSystem::Node;

// The id belongs to the node, so it stays through a rename; the change count tells apart two
// contents of the same size.
FileIdentity identityOf(const Node& node) {
    return {0, node.id, node.current.size(), node.changes};
}

class MemoryFile final : public File {
public:
    MemoryFile(std::shared_ptr<Node> node, std::shared_ptr<QSet<quint64>> lockedNodes)
        : node(std::move(node))
        , lockedNodes(std::move(lockedNodes)) {}
    ~MemoryFile() override {
        // A file that was refused the lock must not release the one another file holds.
        if (locked)
            lockedNodes->remove(node->id);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    qint64 size() const override { return node->current.size(); }

    qint64 read(qint64 offset, char* data, qint64 size) override {
        // At the end of the content this gives 0, which the line reader takes as the end of the
        // file; 4 bytes asked at offset 8 of 10 give 2.
        const qint64 n = std::clamp<qint64>(node->current.size() - offset, 0, size);
        std::memcpy(data, node->current.constData() + offset, std::size_t(n));
        return n;
    }

    void write(qint64 offset, std::span<const QByteArrayView> pieces) override {
        QByteArray& bytes = node->current;
        for (const QByteArrayView piece : pieces) {
            // A write past the end fills the gap with zeros: 3 bytes at offset 10 of a 4 byte file
            // make it 13 long.
            if (bytes.size() < offset + piece.size()) {
                bytes.resize(offset + piece.size(), '\0');
            }
            std::memcpy(bytes.data() + offset, piece.data(), std::size_t(piece.size()));
            offset += piece.size();
        }
        ++node->changes;
    }

    void truncate(qint64 size) override {
        node->current.resize(size, '\0');
        ++node->changes;
    }

    void allocate(qint64 size) override {
        if (size > node->current.size()) {
            node->current.resize(size, '\0');
            ++node->changes;
        }
    }

    void sync() override { node->synced = node->current; }

    FileIdentity identity() const override { return identityOf(*node); }

    bool tryLock() override {
        // The set is shared by the files opened here and keyed by node, so a lock taken through
        // one linked path also holds against the other. Locking again through the same file
        // succeeds.
        if (!locked && lockedNodes->contains(node->id))
            return false;
        lockedNodes->insert(node->id);
        locked = true;
        return true;
    }

private:
    std::shared_ptr<Node> node;
    std::shared_ptr<QSet<quint64>> lockedNodes;
    bool locked = false;
};

QString folderOf(const QString& path) {
    return QFileInfo(path).path();
}

} // namespace

MemoryFileSystem::MemoryFileSystem()
    : folders{QStringLiteral("/")}
    , lockedNodes(std::make_shared<QSet<quint64>>())
    , clock(QDate(2026, 1, 15), QTime(9, 30)) {}

void MemoryFileSystem::setFileContent(const QString& path, const QByteArray& bytes) {
    makeFolders(folderOf(path));
    const std::shared_ptr<Node> node = newNode(bytes);
    entries[path] = node;
    durableEntries[path] = node;
}

void MemoryFileSystem::link(const QString& existing, const QString& newPath) {
    const std::shared_ptr<Node> node = entries.at(existing);
    makeFolders(folderOf(newPath));
    entries[newPath] = node;
    durableEntries[newPath] = node;
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::newNode(const QByteArray& bytes) {
    return std::make_shared<Node>(Node{bytes, bytes, ++lastNodeId, 0});
}

QByteArray MemoryFileSystem::fileContent(const QString& path) const {
    const auto found = entries.find(path);
    return found == entries.end() ? QByteArray() : found->second->current;
}

QByteArray MemoryFileSystem::syncedContent(const QString& path) const {
    const auto found = durableEntries.find(path);
    return found == durableEntries.end() ? QByteArray() : found->second->synced;
}

QStringList MemoryFileSystem::filePaths() const {
    QStringList paths;
    for (const auto& entry : entries) {
        paths.append(entry.first);
    }
    return paths;
}

// Names that were never synced vanish. The raised change count makes an identity taken earlier
// differ, even where the content stayed the same.
void MemoryFileSystem::dropUnsynced() {
    entries = durableEntries;
    for (const auto& entry : entries) {
        entry.second->current = entry.second->synced;
        ++entry.second->changes;
    }
}

void MemoryFileSystem::cutPower(UnsyncedLoss loss, bool renamesLand, QRandomGenerator& random) {
    if (!renamesLand) {
        entries = durableEntries;
    }
    durableEntries = entries;
    for (const auto& entry : entries) {
        Node& node = *entry.second;
        const QByteArray& synced = node.synced;
        const qsizetype current = node.current.size();
        // The first byte where the contents differ: synced "ab" and two zeros against current
        // "abcde" gives 2, and as only zeros follow there, the change lands in order.
        const qsizetype from =
            std::mismatch(synced.begin(), synced.end(), node.current.begin(), node.current.end()).first -
            synced.begin();
        // Bytes written past the synced end or over synced zeros (space taken ahead) land in order,
        // as appends do; any other unsynced change is lost whole.
        const bool landsInOrder = current >= synced.size() && std::all_of(synced.begin() + from, synced.end(),
                                                                          [](char b) { return b == '\0'; });
        if (loss == UnsyncedLoss::all || from == current || !landsInOrder) {
            node.current = synced;
        } else if (loss == UnsyncedLoss::fromRandomByte) {
            // The 1 added lets the cut fall on the very end too, where nothing is lost. With
            // "abcde" over synced "ab" and two zeros, a cut at 3 leaves "abc" and one zero.
            const qsizetype cut = from + qsizetype(random.bounded(quint64(current - from) + 1));
            node.current = node.current.first(cut) + synced.mid(cut);
        } else {
            constexpr qsizetype pageSize = 4096;
            const qsizetype firstPage = from / pageSize;
            // Picks one page touched by the unsynced bytes, which is zeroed while the size stays.
            // From 5000 to 9000 that is page 1 (5000 to 8192, as earlier bytes were synced) or
            // page 2 (8192 to 9000). The last page is taken from current - 1, so that an end on a
            // page border picks no page behind it.
            const qsizetype page =
                firstPage + qsizetype(random.bounded(quint64((current - 1) / pageSize - firstPage + 1)));
            const qsizetype start = std::max(from, page * pageSize);
            const qsizetype stop = std::min(current, (page + 1) * pageSize);
            std::fill(node.current.begin() + start, node.current.begin() + stop, '\0');
        }
        // What survived is now on the disk. A node met again under a second path then has nothing
        // left to lose.
        node.synced = node.current;
        ++node.changes;
    }
}

bool MemoryFileSystem::isFile(const QString& path) const {
    return entries.contains(path);
}

void MemoryFileSystem::makeFolders(const QString& folder) {
    for (QString path = folder; !folders.contains(path); path = folderOf(path)) {
        if (entries.contains(path)) {
            throwFileError(QStringLiteral("create folder"), folder, QStringLiteral("Not a directory"));
        }
        folders.insert(path);
    }
}

std::unique_ptr<File> MemoryFileSystem::open(const QString& path, FileAccess access) {
    auto found = entries.find(path);
    if (found == entries.end()) {
        if (access == FileAccess::read) {
            throwFileError(QStringLiteral("open"), path, QStringLiteral("No such file or directory"));
        }
        if (access == FileAccess::write) {
            throwFileError(QStringLiteral("open"), path, QStringLiteral("No such file or directory"));
        }
        checkFolderOf(path, QStringLiteral("open"));
        // The new name is live only; it becomes durable with syncFolder.
        found = entries.emplace(path, newNode({})).first;
    } else if (access == FileAccess::replace) {
        // Emptied in place, so linked paths and open files see it as well. The synced content
        // stays until the next sync, and a power cut before it brings the old bytes back.
        found->second->current.clear();
        ++found->second->changes;
    }
    return std::make_unique<MemoryFile>(found->second, lockedNodes);
}

void MemoryFileSystem::rename(const QString& from, const QString& to) {
    const auto found = entries.find(from);
    if (found == entries.end()) {
        throwFileError(QStringLiteral("rename to '%1'").arg(to), from,
                       QStringLiteral("No such file or directory"));
    }
    checkFolderOf(to, QStringLiteral("rename to '%1'").arg(to));
    // A node replaced here lives on while a file has it open or the durable table still names it.
    entries[to] = found->second;
    entries.erase(from);
}

bool MemoryFileSystem::remove(const QString& path) {
    return entries.erase(path) > 0;
}

void MemoryFileSystem::syncFolder(const QString& folder) {
    // Dropping the folder's durable names first makes removals and renames away durable too. Only
    // names directly in the folder count, and no content is synced: a file never synced itself
    // keeps its name but comes back empty after dropUnsynced.
    std::erase_if(durableEntries, [&](const auto& entry) { return folderOf(entry.first) == folder; });
    for (const auto& entry : entries) {
        if (folderOf(entry.first) == folder) {
            durableEntries.insert(entry);
        }
    }
}

std::optional<FileIdentity> MemoryFileSystem::identity(const QString& path) const {
    const auto found = entries.find(path);
    if (found == entries.end())
        return std::nullopt;
    return identityOf(*found->second);
}

void MemoryFileSystem::checkFolderOf(const QString& path, const QString& operation) const {
    if (!folders.contains(folderOf(path))) {
        throwFileError(operation, path, QStringLiteral("No such file or directory"));
    }
}

} // namespace quarnel
