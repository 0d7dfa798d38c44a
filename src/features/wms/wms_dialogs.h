#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace velto {

// One text field of a warehouse dialog.
struct AskedField {
    QString label;
    QString text{};
    // Several lines, such as one serial a line.
    bool multiLine = false;
    // Numbers only, with decimals (and a sign when signed).
    bool numeric = false;
};

// Asks through a dialog of fields under an optional line of text, with "Cancelar" and `confirm`: the
// texts as typed, in the fields' order; nothing when cancelled or when the dialog went with its parent.
// The dialog's object name is `name`, its fields are "<name>Field0", "<name>Field1"...
QCoro::Task<std::optional<QStringList>> askFields(QWidget* parent, QString title, QString name,
                                                  std::vector<AskedField> fields, QString lead = {},
                                                  QString confirm = QStringLiteral("Guardar"));

// The dialogs of the warehouses tab: a name for a new warehouse; a name, zone and aisle for a location.
QCoro::Task<std::optional<QStringList>> askTexts(QWidget* parent, QString title, QStringList labels);

} // namespace velto
