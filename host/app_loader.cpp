/*
 * Loads the velto_app library and hands back either its entry point or a Spanish message telling
 * which of the two steps failed.
 */
#include "app_loader.h"

#include <QDir>

namespace velto {

// The bare name lets QLibrary try the platform's own prefix and suffix, such as libvelto_app.so on
// Linux.
AppLoader::AppLoader(const QString& folder)
    : library(QDir(folder).filePath(QStringLiteral("velto_app"))) {}

AppLoader::Result AppLoader::load() {
    if (!library.load())
        return {nullptr,
                QStringLiteral("no se pudo cargar la biblioteca velto_app: %1").arg(library.errorString())};
    const auto entry = reinterpret_cast<AppEntry>(library.resolve(appEntrySymbol));
    if (entry == nullptr)
        return {nullptr, QStringLiteral("la biblioteca velto_app no tiene el punto de entrada %1")
                             .arg(QLatin1String(appEntrySymbol))};
    return {entry, {}};
}

} // namespace velto
