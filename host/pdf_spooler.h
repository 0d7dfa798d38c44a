#pragma once

#include <QByteArray>
#include <QStringList>

class QObject;

namespace velto {

// Starts `program` (the print system's "lp") and feeds it the PDF on standard input while the event
// loop runs; the process belongs to `owner` until it ends. True when the program started.
bool spoolPdf(const QByteArray& pdf, const QString& program, const QStringList& arguments, QObject* owner);

} // namespace velto
