#pragma once

#include "menu/velto_menu_catalog.h"

#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace velto {

class VeltoStore;
class VeltoThemeController;

// The page of the section "Más": the whole overflow menu with the device group, one row per entry
// shaped by its kind. It follows the store and the theme, keeping its scroll position.
class MasPage : public QWidget {
    Q_OBJECT

public:
    // Carries out an entry with the page as the view it was chosen from.
    using Dispatch = std::function<void(QWidget& context, const VeltoMenuItem& item)>;

    MasPage(VeltoStore& store, VeltoThemeController& theme, Dispatch dispatch, QWidget* parent = nullptr);

    // The object name of the row of an entry.
    static QString rowName(VeltoMenuItemId id);

private:
    // Where the keyboard focus is among the rows, by object names, so that a rebuild can put it back.
    struct FocusPlace {
        QString row;
        QString inner;
    };

    void rebuild();
    FocusPlace focusPlace() const;
    void restoreFocus(const FocusPlace& focus);
    void addGroup(const VeltoMenuSection& group);
    QWidget* rowFor(const VeltoMenuItem& item);
    QWidget* productionRow(const VeltoMenuItem& item);
    QWidget* themeRow(const VeltoMenuItem& item);
    QWidget* lockButton(const VeltoMenuItem& item);

    VeltoStore& store;
    VeltoThemeController& theme;
    Dispatch dispatch;
    QScrollArea* scroll;
    QVBoxLayout* rows;
};

} // namespace velto
