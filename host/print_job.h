#pragma once

#include "platform/platform.h"

#include <QByteArray>
#include <QString>

class QObject;
class QPrinter;

namespace velto {

// Where the print dialog sent a job: a file, or a printer of the print system.
struct PrintTarget {
    QString fileName;    // set when the dialog chose to print to a file
    QString printerName; // the chosen printer otherwise
};

PrintTarget printTargetOf(const QPrinter& printer);

// Sends the PDF where the dialog chose: into the file as it is, or to the printer through `spooler`
// (the print system's "lp"), which belongs to `owner` until it ends.
PrintOutcome deliverPdf(const QByteArray& pdf, const PrintTarget& target, const QString& jobName,
                        const QString& spooler, QObject* owner);

} // namespace velto
