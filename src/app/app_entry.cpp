/*
 * Turns the bare window passed in by the host into the running application, setting the time zone,
 * style, language and wheel filter before the root widget is built.
 */
#include "app/app_entry.h"

#include "app/app_startup.h"
#include "app/start_guard.h"
#include "app/wheel_guard.h"
#include "core/local_zone.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QStyleFactory>
#include <QTranslator>

namespace {

// Spanish everywhere, the toolkit's own texts (dialog buttons, editing menus) included.
void useSpanish() {
    // Affects only locale objects made after it, so it has to come before the widgets.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    auto* toolkitTexts = new QTranslator(qApp);
    // When no translation file is found, the toolkit keeps its built-in texts and the start goes
    // on.
    if (toolkitTexts->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(toolkitTexts);
}

} // namespace

bool velto_app_start(QMainWindow* window, velto::Platform* platform) {
    if (window == nullptr || platform == nullptr)
        return false;
    velto::pinLocalTimeZone();
    return velto::startShowingErrors(*window, [window, platform] {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setApplicationDisplayName(QStringLiteral("VELTO"));
        useSpanish();
        qApp->installEventFilter(new velto::WheelGuard(qApp));
        // The window takes ownership of the root widget, which therefore goes when the window
        // does.
        window->setCentralWidget(new velto::AppStartup(*platform, velto::StoreOptions::defaults(), window));
    });
}
