/*
 * Loads the application library from the executable's folder, lets its entry fill a main window,
 * then runs the event loop. A failed load or start ends the process with code 1 and a message on
 * stderr, before any window is shown.
 */
#include "app_loader.h"
#include "large_page_heap.h"
#include "qt_platform.h"
#include "window_geometry.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <cstdio>

int main(int argc, char* argv[]) {
    velto::useLargePagesForHeap();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velto"));
    QApplication::setOrganizationName(QStringLiteral("Velto"));

    velto::AppLoader loader(QApplication::applicationDirPath());
    const velto::AppLoader::Result loaded = loader.load();
    if (loaded.entry == nullptr) {
        std::fprintf(stderr, "velto: %s\n", qPrintable(loaded.error));
        return 1;
    }

    // Declared before the window, so it is destroyed after it and stays valid for the views
    // inside.
    velto::QtPlatform platform;
    QMainWindow window;
    // The platform adds the application's name to a window's title; the window needs no other.
    window.setWindowTitle(QStringLiteral("VELTO"));
    window.setGeometry(velto::startingGeometry(window.screen()->availableGeometry()));
    if (!loaded.entry(&window, &platform)) {
        std::fprintf(stderr, "velto: la aplicación no pudo iniciar\n");
        return 1;
    }
    window.show();
    return QApplication::exec();
}
