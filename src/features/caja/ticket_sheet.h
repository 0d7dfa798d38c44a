#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace velto {

class VeltoStore;

// The quantity dialog: the quantity entered ("," read as "."; unreadable text is 0) on "Agregar",
// none when cancelled.
QCoro::Task<std::optional<double>> askQty(QWidget* context, QString title);

// The quantity dialog of one ticket line; nothing for a line with serial numbers or outside the ticket.
// "Ok" sets the quantity (0 removes the line); a refusal shows in the message bar.
QCoro::Task<> editCartQty(QWidget* context, VeltoStore& store, qsizetype index);

} // namespace velto
