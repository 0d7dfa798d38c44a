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
// Whether a file whose first bytes these are may be a backup: UTF-8 text (a byte order mark allowed;
// a sign cut short at the end is let be) that opens an object with a key or closes it at once.
// Decides on the beginning alone, so a large file that cannot be a backup is refused unread.
bool beginsLikeBackupFile(QByteArrayView head);

} // namespace velto
