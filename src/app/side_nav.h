#pragma once

#include "data/store/store_state.h"
#include "menu/velto_menu_catalog.h"

#include <QWidget>
#include <map>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace velto {

class ElidedLabel;
class IconButton;
class NavTile;
class SwitchRow;
class VeltoStore;
class VeltoThemeController;

// The wide layout's navigation: header, business data, the sections, the menu's groups, "Más" and the
// lock row. The rows are made again only when what they are changes (sections, width, the menu's
// entries); otherwise they follow the store in place, so focus and scroll position survive a refresh.
class SideNav : public QWidget {
    Q_OBJECT

public:
    static constexpr int expandedWidth = 248;
    static constexpr int collapsedWidth = 84;

    SideNav(VeltoStore& store, VeltoThemeController& theme, QWidget* parent = nullptr);

    // The sections to show (those of the wide navigation without the agenda) and the width to show them at.
    void show(const std::vector<VeltoSection>& sections, bool expanded);
    bool isExpanded() const { return expanded; }
    // Labels, selection, business and user names as the store holds them now.
    void refresh();
    // Shows the list from its first row, as a new session starts.
    void scrollToTop();

signals:
    void toggleRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    QWidget* header();
    QWidget* businessTile();
    QWidget* lockRow();
    void addGroupHeader(QVBoxLayout& rows, const QString& title);
    void addMenuGroups(QVBoxLayout& rows, QWidget* list);
    QWidget* preparesProductsRow(const VeltoMenuItem& item, QWidget* list);
    void setPreparesProducts(bool on);
    void runMenuItem(VeltoMenuItemId id);
    // What the rows are, apart from the texts of the entries: a change of it makes them again.
    QString structureKey() const;

    VeltoStore& store;
    VeltoThemeController& theme;
    std::vector<VeltoSection> sections;
    bool expanded = false;
    bool built = false;
    QScrollArea* scroll = nullptr;
    std::map<VeltoSection, NavTile*> tiles;
    QString builtStructure;
    std::map<VeltoMenuItemId, NavTile*> menuTiles;
    SwitchRow* preparesSwitch = nullptr;
    ElidedLabel* businessName = nullptr;
    QLabel* userName = nullptr;
    IconButton* themeButton = nullptr;
};

} // namespace velto
