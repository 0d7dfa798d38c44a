#pragma once

#include "app/app_entry.h"

#include <QLibrary>
#include <QString>

namespace velto {

// Finds the application library in a folder and resolves its entry point.
class AppLoader {
public:
    struct Result {
        AppEntry entry = nullptr;
        QString error; // why the entry could not be had; empty on success
    };

    explicit AppLoader(const QString& folder);
    Result load();

private:
    QLibrary library;
};

} // namespace velto
