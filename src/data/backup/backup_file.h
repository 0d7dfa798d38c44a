#pragma once

#include "quarnel/api/value.h"

#include <QByteArray>
#include <QByteArrayView>

namespace velto {

// The bytes of a backup file: UTF-8 JSON indented by two spaces, timestamps and blobs tagged the way
// the database file tags them so that they come back as they were.
QByteArray encodeBackupFile(const quarnel::Map& backup);
// The map a backup file holds; refuses "El archivo no es válido" for anything but a JSON object.
quarnel::Map decodeBackupFile(QByteArrayView bytes);

} // namespace velto
