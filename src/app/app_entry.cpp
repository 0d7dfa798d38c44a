#include "app/app_entry.h"

#include "app/start_guard.h"
#include "core/local_zone.h"

#include <QLabel>
#include <QMainWindow>

bool velto_app_start(QMainWindow* window, velto::Platform* platform) {
    if (window == nullptr || platform == nullptr)
        return false;
    velto::pinLocalTimeZone();
    return velto::startShowingErrors(*window, [window] {
        // The root view until the application's shell exists: an empty page named for the window.
        auto* root = new QLabel(window);
        root->setObjectName(QStringLiteral("veltoRoot"));
        root->setAlignment(Qt::AlignCenter);
        window->setCentralWidget(root);
    });
}
