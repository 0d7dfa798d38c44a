/*
 * Asks Qt for the writable documents folder on each call, joins the file name to it and has
 * Quarnel's factory open that path.
 */
#include "data/store/open_io.h"

#include "quarnel/api/database_factory.h"

#include <QDir>
#include <QStandardPaths>

namespace velto {

QString veltoDatabasePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("velto.db"));
}

std::shared_ptr<quarnel::Database> openVeltoDatabase() {
    return quarnel::databaseFactoryIo().openDatabase(veltoDatabasePath());
}

} // namespace velto
