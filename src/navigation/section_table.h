#pragma once

#include "data/store/store_state.h"

#include <QString>
#include <QWidget>

namespace velto {

class VeltoStore;
class VeltoThemeController;

// What the navigation shows for a section, and the page it opens. Every section has its row in the
// one table of section_table.cpp; a section whose screen is not built yet opens a page with its title.
QString sectionLabel(const VeltoStore& store, VeltoSection section);
// The Material icon name of the section.
QString sectionIcon(VeltoSection section);
// The section's page, made once and kept alive by the shell.
QWidget* makeSectionPage(VeltoStore& store, VeltoThemeController& theme, VeltoSection section,
                         QWidget* parent);

// What the shell shows while nobody is signed in, and alone for a kiosk user.
QWidget* makeSignInPage(VeltoStore& store, QWidget* parent);
QWidget* makeKioskPage(VeltoStore& store, QWidget* parent);

// The warehouse hub, whose "Preparar lote" opens the batch preparation over it.
QWidget* makeWarehouseHubPage(VeltoStore& store, QWidget* parent);

// Opens the business data screen over the shell.
void openBusinessData(VeltoStore& store, QWidget& from);

} // namespace velto
