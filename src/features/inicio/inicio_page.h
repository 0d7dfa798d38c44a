#pragma once

#include "features/inicio/home_search.h"
#include "features/inicio/shortcut_chips.h"

#include <QWidget>
#include <array>

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace velto {

class ChipButton;
class ElidedLabel;
class MetricTile;
class RecentSales;
class SearchHitList;
struct SearchHit;
class VeltoStore;

// The home section: a greeting with the business and its kind, a search that turns an article into a
// ticket line and a customer into the ticket's customer, the figures of the day, shortcuts and the
// newest sales. It keeps its search text and what the search found; everything else is read from the
// store.
class InicioPage : public QWidget {
    Q_OBJECT

public:
    // Four tile columns from this window width, two below it.
    static constexpr int fourColumnsFrom = 900;

    InicioPage(VeltoStore& store, QWidget* parent = nullptr);

signals:
    // The user asked for a page the navigation opens: every ticket, the cash cut, the reports, the
    // quotes, the day's summary.
    void ticketsRequested();
    void cashCutRequested();
    void reportsRequested();
    void quotesRequested();
    void summaryRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildTiles();
    // Brings everything but the search field in line with the store.
    void refresh();
    void refreshHeader();
    void refreshTiles();
    void refreshHits();
    void arrangeTiles();
    void paintSearchIcons();
    void runHit(const SearchHit& hit);
    void runShortcut(HomeShortcut shortcut);
    void changeBusinessKind();

    VeltoStore& store;
    int tileColumns = 0;
    QLabel* greeting;
    ElidedLabel* businessName;
    ChipButton* kindChip;
    std::array<QLabel*, 4> kindChips{};
    QLineEdit* search;
    HomeSearch homeSearch;
    QAction* searchIcon = nullptr;
    QAction* clearSearch = nullptr;
    SearchHitList* hitList;
    QGridLayout* tileGrid;
    std::array<MetricTile*, 4> tiles{};
    ShortcutChips* shortcuts;
    RecentSales* recentSales;
};

} // namespace velto
