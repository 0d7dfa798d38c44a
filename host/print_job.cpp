#include "print_job.h"

#include "pdf_spooler.h"

#include <QPrinter>
#include <QSaveFile>

namespace velto {

PrintTarget printTargetOf(const QPrinter& printer) {
    if (!printer.outputFileName().isEmpty())
        return {.fileName = printer.outputFileName(), .printerName = {}};
    return {.fileName = {}, .printerName = printer.printerName()};
}

PrintOutcome deliverPdf(const QByteArray& pdf, const PrintTarget& target, const QString& jobName,
                        const QString& spooler, QObject* owner) {
    if (!target.fileName.isEmpty()) {
        // The document is a PDF already: printing to a PDF file is writing it there.
        QSaveFile file(target.fileName);
        const bool written =
            file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.commit();
        return written ? PrintOutcome::printed : PrintOutcome::failed;
    }
    if (target.printerName.isEmpty())
        return PrintOutcome::failed;
    // The print system takes PDF as it is; the document goes in on standard input, without holding up
    // the window while the spooler works.
    const bool spooled = spoolPdf(
        pdf, spooler, {QStringLiteral("-d"), target.printerName, QStringLiteral("-t"), jobName}, owner);
    return spooled ? PrintOutcome::printed : PrintOutcome::failed;
}

} // namespace velto
