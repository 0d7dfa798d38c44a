#pragma once

#include "menu/velto_menu_catalog.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class QWidget;

namespace velto {

class PageNavigator;
class PushedPage;
class VeltoStore;
class VeltoThemeController;

// Carries out a menu entry from the view `context`: opens its page over the shell and completes once
// that page is closed, or runs its dialog or store operation and completes when that is done. A failure
// is shown in the message bar while `context` is shown.
QCoro::Task<> handleVeltoMenuItem(QWidget& context, VeltoStore& store, VeltoThemeController& theme,
                                  const VeltoMenuItem& item);

// The page a menu entry opens, for a screen that opens the same page from elsewhere.
QWidget* makeMenuPage(VeltoStore& store, VeltoMenuItemId id, std::optional<ReportKind> reportKind);
// Pushes the page a menu entry opens, titled by it or else `title`. The page of a form (the cash cut)
// left with typed input shows again as it was left.
QPointer<PushedPage> pushMenuPage(PageNavigator& navigator, VeltoStore& store, VeltoMenuItemId id,
                                  std::optional<ReportKind> reportKind, const QString& title);

} // namespace velto
