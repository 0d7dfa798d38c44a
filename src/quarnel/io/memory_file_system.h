#pragma once

#include "quarnel/api/file_system.h"

#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <map>
#include <memory>

namespace quarnel {

// How the bytes appended since a file's last sync come through a power cut.
enum class UnsyncedLoss {
    all,
    // Those from a random byte on.
    fromRandomByte,
    // One random page of them (4096 bytes at a multiple of 4096) reads as zeros.
    randomPageZeroed,
};

// Files in memory, for tests. It keeps what a power cut would leave: per file the bytes last synced
// beside the current ones, and per folder the entries as of its last sync; a file made, renamed or
// removed changes the durable entries only when its folder is synced. Folders are durable once made.
class MemoryFileSystem final : public FileSystem {
public:
    MemoryFileSystem();

    // Puts a new file in place, its folders made, as if written and synced long ago.
    void setFileContent(const QString& path, const QByteArray& bytes);
    // Gives the file a second name, durable at once (a hard link).
    void link(const QString& existing, const QString& newPath);
    // The current bytes of a file; empty when there is none.
    QByteArray fileContent(const QString& path) const;
    // The bytes of the file that a power cut now would leave; empty when it would leave no file.
    QByteArray syncedContent(const QString& path) const;
    // The paths of the files that exist now, in path order.
    QStringList filePaths() const;
    // What a power cut does: every file goes back to its synced bytes and every folder to its
    // entries as of its last sync.
    void dropUnsynced();
    // What a worse power cut does, its choices made by the generator: the bytes appended to a file
    // since its last sync, or written over its synced zeros, are lost as `loss` says (other unsynced
    // changes are lost whole), and each
    // folder keeps either its entries as of its last sync or, when renames land, the current ones.
    void cutPower(UnsyncedLoss loss, bool renamesLand, QRandomGenerator& random);
    void setNow(const QDateTime& now) { clock = now; }

    bool isFile(const QString& path) const override;
    QString canonicalPath(const QString& path) const override { return path; }
    void makeFolders(const QString& folder) override;
    std::unique_ptr<File> open(const QString& path, FileAccess access) override;
    void rename(const QString& from, const QString& to) override;
    bool remove(const QString& path) override;
    void syncFolder(const QString& folder) override;
    std::optional<FileIdentity> identity(const QString& path) const override;
    QDateTime now() const override { return clock; }

    // The content of one file, shared by its open handles.
    struct Node {
        QByteArray current;
        QByteArray synced;
        quint64 id = 0;
        // Counts the changes of the content.
        qint64 changes = 0;
    };

private:
    using Entries = std::map<QString, std::shared_ptr<Node>>;

    void checkFolderOf(const QString& path, const QString& operation) const;
    std::shared_ptr<Node> newNode(const QByteArray& bytes);

    Entries entries;
    Entries durableEntries;
    QSet<QString> folders;
    std::shared_ptr<QSet<quint64>> lockedNodes;
    quint64 lastNodeId = 0;
    QDateTime clock;
};

} // namespace quarnel
