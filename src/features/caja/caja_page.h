#pragma once

#include "features/caja/catalog_filter.h"
#include "features/caja/shown_articles.h"

#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velto {

class CatalogGridModel;
class CatalogGridView;
class CatalogTileDelegate;
class ElidedLabel;
class HeldCartsButton;
class TicketPane;
class VeltoStore;

// The point of sale: the catalogue of the business kind as a searchable grid beside the open ticket
// (from 1000 px of width; below it the ticket is a page behind a button). In the kiosk it is the
// customer's ordering screen, left only with an administrator's credentials. It keeps only its search
// text and kind filter.
class CajaPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int wideFrom = 1000;

    CajaPage(VeltoStore& store, bool kiosk, QWidget* parent = nullptr);

    bool isKiosk() const { return kiosk; }
    bool isWide() const { return wide; }
    // The grid's model, for what is shown.
    const CatalogGridModel& gridModel() const { return *model; }
    // Shows only the articles that match; what a keystroke in the search does.
    void setSearch(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildAppBar();
    // The app bar's "Efectivo" menu: each entry opens the sheet of one cash move.
    QWidget* buildCashMenu(QWidget* bar);
    QWidget* buildCatalogue();
    // Brings everything but the search field in line with the store.
    void refresh();
    void refreshAppBar();
    void refreshChips();
    void refreshTicketButton();
    void applyFilter();
    void arrange();
    void paintIcons();
    void pick(int row, bool askQtyFirst);
    void openTicketPage();

    VeltoStore& store;
    bool kiosk;
    bool wide = true;
    QString search;
    KindFilter filter = KindFilter::all;
    ShownArticles shownArticles;
    ElidedLabel* businessName;
    HeldCartsButton* heldCartsButton = nullptr;
    std::vector<QLabel*> originChips;
    QLineEdit* searchField;
    QAction* searchIcon = nullptr;
    QWidget* chipRow;
    QHBoxLayout* chipLayout;
    std::vector<KindChip> shownChips;
    CatalogGridModel* model;
    CatalogTileDelegate* delegate;
    CatalogGridView* grid;
    TicketPane* pane;
    QPushButton* ticketButton = nullptr;
};

} // namespace velto
