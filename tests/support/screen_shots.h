#pragma once

#include "theme/velto_theme.h"

#include <QDir>
#include <QWidget>

namespace velto::test {

// Saves what the widget shows into $VELTO_SHOTS as <name>-light.png and <name>-dark.png, when that
// folder is named; the application's theme is dark again afterwards.
inline void saveShots(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("VELTO_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    for (const VeltoTheme* theme : {&VeltoTheme::light(), &VeltoTheme::dark()}) {
        theme->applyToApplication();
        QCoreApplication::processEvents();
        widget.grab().save(
            QDir(folder).filePath(name + QLatin1String(theme->isDark() ? "-dark.png" : "-light.png")));
    }
}

} // namespace velto::test
