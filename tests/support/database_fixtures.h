#pragma once

#include "quarnel/api/database_factory.h"
#include "quarnel/api/record_snapshot.h"
#include "quarnel/api/store_ref.h"
#include "support/temp_dir.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

// A database opened in a fresh folder, the starting point of most storage tests.
namespace velto::test {

// The first line of every database file this version writes.
inline const QByteArray databaseHeader = "{\"version\":1,\"quarnel\":1}\n";

// The two stores that the storage tests write records to.
inline const quarnel::StoreRef itemsStore = quarnel::stringMapStoreFactory.store(QStringLiteral("items"));
inline const quarnel::StoreRef salesStore = quarnel::stringMapStoreFactory.store(QStringLiteral("sales"));

// The keys of records found, in the order found.
inline QStringList snapshotKeys(const std::vector<quarnel::RecordSnapshot>& found) {
    QStringList keys;
    for (const quarnel::RecordSnapshot& snapshot : found)
        keys << snapshot.key().toText();
    return keys;
}

// A one-key record value that tells records apart by its number.
inline quarnel::Map valueOf(int n) {
    return quarnel::Map{{QStringLiteral("n"), n}};
}

// "velto.db" in its own temporary folder, opened; when content is given the file holds it before opening.
struct DatabaseFixture {
    TempDir dir;
    QString path = dir.filePath(QStringLiteral("velto.db"));
    std::shared_ptr<quarnel::Database> db;

    explicit DatabaseFixture(const QByteArray& fileContent = {}) {
        if (!fileContent.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(fileContent);
        }
        db = quarnel::databaseFactoryIo().openDatabase(path);
    }
};

} // namespace velto::test
