#include "pdf_spooler.h"

#include <QProcess>

namespace velto {

bool spoolPdf(const QByteArray& pdf, const QString& program, const QStringList& arguments, QObject* owner) {
    auto* spooler = new QProcess(owner);
    QObject::connect(spooler, &QProcess::finished, spooler, &QObject::deleteLater);
    spooler->start(program, arguments);
    if (!spooler->waitForStarted()) {
        spooler->deleteLater();
        return false;
    }
    // Both only queue: the event loop writes the bytes, then closes the channel.
    spooler->write(pdf);
    spooler->closeWriteChannel();
    return true;
}

} // namespace velto
