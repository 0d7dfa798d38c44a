#pragma once

#include "quarnel/api/value.h"

#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

namespace velto {

// The dialog "Editar resolución" over `context`, its fields filled from the local version. "Aplicar"
// completes with a copy of the local version carrying the trimmed name and the trimmed phone, e-mail,
// RFC and notes (null when blank); a blank name is refused in the dialog, which stays open. Completes
// with none when cancelled.
QCoro::Task<std::optional<quarnel::Map>> editConflictResolution(QWidget& context, quarnel::Map local);

} // namespace velto
