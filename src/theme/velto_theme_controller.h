#pragma once

#include "theme/velto_theme.h"

#include <QObject>

namespace velto {

// The light/dark switch. Every start begins dark; the choice is never stored.
class VeltoThemeController : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    ThemeMode mode() const { return current; }
    bool isDark() const { return current == ThemeMode::dark; }
    const VeltoTheme& theme() const { return VeltoTheme::forMode(current); }
    void toggle();

signals:
    void changed();

private:
    ThemeMode current = ThemeMode::dark;
};

} // namespace velto
