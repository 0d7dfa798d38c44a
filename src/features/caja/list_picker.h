#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace velto {

// A simple list dialog: the position of the entry chosen (a click, or Enter on it), none when it is
// dismissed.
QCoro::Task<std::optional<int>> pickFromList(QWidget* parent, QString title, QStringList entries,
                                             QString objectName);

} // namespace velto
