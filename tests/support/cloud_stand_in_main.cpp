// The cloud stand-in as a program: start it, then point the application's cloud origin at the
// address it prints.
#include "support/cloud_stand_in.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Loopback stand-in for the Velto cloud API"));
    options.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    options.addOption(port);
    const QCommandLineOption device(
        QStringLiteral("device"),
        QStringLiteral("A device session token and the business it belongs to; repeat for each device. "
                       "A device not named here belongs to the business of its first push."),
        QStringLiteral("token=businessId"));
    options.addOption(device);
    // This call ends the program itself on --help or an unknown option, so the code below sees
    // only parsed options.
    options.process(app);

    bool valid = false;
    const uint number = options.value(port).toUInt(&valid);
    // The range is checked before the cast to quint16, which would turn 65536 into 0.
    if (!valid || number > 65535) {
        QTextStream(stderr) << "invalid --port\n";
        return 2;
    }
    velto::test::CloudStandIn cloud(static_cast<quint16>(number));
    for (const QString& named : options.values(device)) {
        const qsizetype split = named.indexOf(u'=');
        // Both sides of the first "=" must have text: "=b1", "tok=" and "tok" are refused, while
        // "tok=a=b" names the business "a=b".
        if (split <= 0 || split == named.size() - 1) {
            QTextStream(stderr) << "invalid --device " << named << ", expected token=businessId\n";
            return 2;
        }
        cloud.enrolDevice(named.left(split), named.mid(split + 1));
    }
    // Devices are enrolled before the address is printed. Qt::endl flushes it, so a script reading
    // the output gets it while the event loop runs.
    QTextStream(stdout) << cloud.origin().toString() << Qt::endl;
    return QCoreApplication::exec();
}
