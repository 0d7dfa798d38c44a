// Opens a database file made of arbitrary bytes, commits one record, opens the file again and reads
// that record back. Refusing to open is fine; a record acknowledged and then missing or changed, a
// crash, a hang or a sanitizer report is a finding.
#include "quarnel/api/database_factory.h"
#include "quarnel/api/errors.h"
#include "quarnel/api/store_ref.h"
#include "quarnel/io/memory_file_system.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = QStringLiteral("/data/velto.db");
    const auto files = std::make_shared<MemoryFileSystem>();
    files->setFileContent(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const DatabaseOpenOptions options{.fileSystem = files};
    const auto record =
        stringMapStoreFactory.store(QStringLiteral("fuzz")).record(QStringLiteral("committed"));
    const Map value{{QStringLiteral("n"), 42}};

    std::shared_ptr<Database> db;
    try {
        db = databaseFactoryIo().openDatabase(path, options);
    } catch (const Error&) {
        return 0;
    }
    record.put(*db, value);
    db->close();
    db.reset();

    const std::shared_ptr<Database> reopened = databaseFactoryIo().openDatabase(path, options);
    const std::optional<Map> found = record.get(*reopened);
    if (!found || !(*found == value)) {
        std::abort();
    }
    reopened->close();
    return 0;
}
