/*
 * Sets the mode before announcing it, so listeners already read the new one.
 */
#include "theme/velto_theme_controller.h"

namespace velto {

void VeltoThemeController::toggle() {
    current = isDark() ? ThemeMode::light : ThemeMode::dark;
    emit changed();
}

} // namespace velto
