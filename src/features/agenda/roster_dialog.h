#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

namespace velto {

// Shows the staff or place dialog whose fields `body` holds, the name field focused, and waits: the
// trimmed name once "Guardar" is chosen with one; none when closed or left without a name.
QCoro::Task<std::optional<QString>> askRosterName(QWidget& context, const QString& title,
                                                  const QString& objectName, QWidget* body, QLineEdit& name);

} // namespace velto
