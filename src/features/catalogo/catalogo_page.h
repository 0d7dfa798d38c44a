#pragma once

#include "features/catalogo/catalog_filter.h"
#include "features/catalogo/catalog_index.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QStackedWidget;
class QTableView;

namespace velto {

class AdaptiveAction;
class CatalogCounterStrip;
class CatalogItem;
class CatalogModel;
class VeltoStore;

// What the catalogue list opens elsewhere: the article editor (for an article, or for a new one
// without) and the price lists.
struct CatalogoOpeners {
    std::function<void(std::optional<CatalogItem>)> editor;
    std::function<void()> priceLists;
};

// Every article of the business kind, with counters that double as quick filters, a search by name,
// SKU or supplier and a filter menu; a table on wide screens, cards on narrow ones. Administrators open
// the editor from it. It writes nothing and follows the store.
class CatalogoPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int tableFrom = 900;
    static constexpr int wideSearchFrom = 700;

    CatalogoPage(VeltoStore& store, CatalogoOpeners openers, QWidget* parent = nullptr);

    CatalogModel& model() const { return *articles; }
    CatalogFilter filter() const { return shownFilter; }
    void setFilter(CatalogFilter filter);
    // Whether the result shows as the table (else as cards or as the empty text).
    bool showsTable() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void followStore();
    void refilter();
    void arrange();
    void open(const QModelIndex& at);
    void paintSearchIcon();

    VeltoStore& store;
    CatalogoOpeners openers;
    CatalogIndex index;
    CatalogFilter shownFilter = CatalogFilter::all;
    CatalogModel* articles;
    AdaptiveAction* newArticle;
    CatalogCounterStrip* counters;
    QLineEdit* search;
    QAction* searchIcon;
    QComboBox* filterMenu;
    QStackedWidget* result;
    QTableView* table;
    QListView* cards;
    QLabel* empty;
};

} // namespace velto
