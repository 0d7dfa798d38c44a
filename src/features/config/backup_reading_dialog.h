#pragma once

#include "quarnel/api/value.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace velto {

// Reads the backup file at `path` away from the window's thread, so the window keeps answering. When
// that takes more than a moment, the dialog "Importar respaldo" over `screen` shows what is being done
// with a progress bar and offers "Cancelar". The backup read; nothing when the user cancelled or the
// screen went away. Raises the reading's refusal ("El archivo no es válido" at once for a file that
// cannot be a backup).
QCoro::Task<std::optional<quarnel::Map>> readBackupShowingProgress(QWidget& screen, QString path);

} // namespace velto
