// Opens a database file made of arbitrary bytes. Refusing to open is fine; a crash, a hang, a
// sanitizer report, or an open database that does not come back whole from its own compacted file
// is a finding.
#include "quarnel/api/database_factory.h"
#include "quarnel/api/errors.h"
#include "quarnel/api/record_snapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace quarnel;

namespace {

struct StoreContent {
    QString name;
    std::vector<RecordSnapshot> records;
};

// Every store that holds records, in table order, with its records in key order. A store without
// records leaves no line behind, so it does not come back.
std::vector<StoreContent> contentOf(Database& db) {
    std::vector<StoreContent> content;
    for (const QString& name : db.storeNames()) {
        std::vector<RecordSnapshot> records = stringMapStoreFactory.store(name).find(db);
        if (!records.empty()) {
            content.push_back({name, std::move(records)});
        }
    }
    return content;
}

bool operator==(const StoreContent& a, const StoreContent& b) {
    if (a.name != b.name || a.records.size() != b.records.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.records.size(); ++i) {
        if (!(a.records[i].key() == b.records[i].key()) ||
            !(a.records[i].rawValue() == b.records[i].rawValue())) {
            return false;
        }
    }
    return true;
}

// A leading "~" puts the bytes in the compaction file beside a missing database file instead.
void writeInput(const QString& folder, const std::uint8_t* data, std::size_t size) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const bool asCompactionFile = size > 0 && data[0] == '~';
    QFile file(
        QDir(folder).filePath(asCompactionFile ? QStringLiteral("~velto.db") : QStringLiteral("velto.db")));
    const auto skip = asCompactionFile ? 1 : 0;
    const auto length = static_cast<qint64>(size) - skip;
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(data) + skip, length) != length) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("db"));
    const QString path = QDir(folder).filePath(QStringLiteral("velto.db"));
    writeInput(folder, data, size);

    std::shared_ptr<Database> db;
    try {
        db = databaseFactoryIo().openDatabase(path);
    } catch (const Error&) {
        return 0;
    }
    db->compact();
    const qint64 version = db->version();
    const std::vector<StoreContent> content = contentOf(*db);
    db->close();
    db.reset();

    const std::shared_ptr<Database> reopened = databaseFactoryIo().openDatabase(path);
    if (reopened->version() != version || contentOf(*reopened) != content) {
        std::abort();
    }
    reopened->close();
    return 0;
}
