#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace velto {

class VeltoStore;

// The number of ticket copies typed in the print settings: a whole number, else 1. The store clamps it.
qint64 typedTicketCopies(const QString& text);

// This device's ticket printing: when to print, the preferred printer and the copies.
QCoro::Task<> editPosPrintSettings(QWidget& context, VeltoStore& store);
// Gives this installation a new device id once the administrator confirms it.
QCoro::Task<> changeDeviceIdentity(QWidget& context, VeltoStore& store);

} // namespace velto
