#pragma once

#include "quarnel/api/value.h"

#include <QFuture>
#include <QString>

namespace velto {

// Reads and decodes the backup file at `path` on a thread of the pool, so that a large file does not
// hold up the window; nothing of the store is touched there. Its first bytes are checked before the
// rest is read: a file that cannot be a backup is refused at once with "El archivo no es válido".
// The progress runs from 0 to 100 over the bytes read when the size is known (a busy range otherwise),
// its text saying what is being done; cancelling the future stops the reading. The refusal, if any,
// comes back through the future's result.
QFuture<quarnel::Map> readBackupFile(const QString& path);

} // namespace velto
