#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace velto {

class VeltoStore;

// The whole business as "velto-respaldo-<day>.json", handed to the share sheet with a text and a title.
// Raises what the export raises.
void shareBusinessBackup(VeltoStore& store);

// Picks a backup file, reads it away from the window's thread, shows what it holds and, once the user
// typed the phrase, restores it and signs the user out. A backup without an active administrator is
// refused before the phrase. Every failure ends in the message bar of `screen` while it is shown.
QCoro::Task<> restoreBusinessBackup(QWidget& screen, VeltoStore& store);

// The file name of a backup made on that day, e.g. "velto-respaldo-2026-03-02.json".
QString backupFileName(const QString& dayKey);

} // namespace velto
