#pragma once

#include "app/velto_app.h"
#include "app/velto_shell.h"
#include "support/store_fixtures.h"
#include "theme/velto_theme_controller.h"

#include <QCoreApplication>
#include <QSize>
#include <memory>
#include <optional>

namespace velto::test {

// The application's root over a store on a temporary database: a business of `kind` with `role` signed
// in (nobody when none), on `section` when given, in a window of the given size.
struct AppScene {
    StoreFixture fixture;
    VeltoThemeController theme;
    std::unique_ptr<VeltoApp> app;

    explicit AppScene(std::optional<UserRole> role, QSize window = {1200, 800},
                      BusinessKind kind = BusinessKind::retail,
                      std::optional<VeltoSection> section = std::nullopt) {
        fixture.start();
        store().signIn(UserRole::admin);
        store().setBusinessKind(kind);
        if (role)
            store().signIn(*role);
        else
            store().lock();
        if (section)
            store().setSection(*section);
        app = std::make_unique<VeltoApp>(store(), theme);
        app->resize(window);
        app->show();
        emit store().changed();
    }

    TestStore& store() { return *fixture.store; }
    VeltoShell& shell() { return app->shell(); }
    void resize(int width) {
        app->resize(width, app->height());
        QCoreApplication::processEvents();
    }
};

} // namespace velto::test
