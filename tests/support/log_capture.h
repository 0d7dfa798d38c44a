#pragma once

#include <QStringList>
#include <QtGlobal>

namespace velto::test {

// Every message the program logs while one of these is alive.
class LogCapture {
public:
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::record); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList& messages() {
        static QStringList all;
        return all;
    }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) {
        messages().append(message);
    }
    QtMessageHandler previous = nullptr;
};

} // namespace velto::test
