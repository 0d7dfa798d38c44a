/*
 * Sets TZ for the whole process and has the C library take it up at once through tzset.
 */
#include "core/local_zone.h"

#include <QFile>
#include <QtGlobal>
#include <ctime>

namespace velto {

void pinLocalTimeZone() {
    static const char systemZoneFile[] = "/etc/localtime";
    if (!qEnvironmentVariableIsEmpty("TZ") || !QFile::exists(QString::fromLatin1(systemZoneFile)))
        return;
    qputenv("TZ", QByteArray(":") + systemZoneFile);
    tzset();
}

} // namespace velto
