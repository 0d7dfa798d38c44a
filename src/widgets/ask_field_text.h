#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

namespace velto {

// Asks through a dialog whose body holds `field`, with "Cancelar" and "Guardar": the field's text as
// typed when saved; nothing when cancelled or when the dialog went with its parent.
QCoro::Task<std::optional<QString>> askFieldText(QWidget* parent, const QString& title,
                                                 const QString& objectName, QWidget* body, QLineEdit* field);

} // namespace velto
