#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace velto {

class AdjustTab;
class SwitchedPages;
class VeltoStore;

// The warehouse area: recent movements, warehouses, adjustments, expiring lots and batches, in the
// tabs the business's capabilities call for. Every tab but the adjustments follows the store. The
// adjustment form is made the first time its tab shows and then kept, with what is typed in it, while
// the hub lives (until the user signs out), also across other tabs and sections.
class WmsHubPage : public QWidget {
    Q_OBJECT

public:
    explicit WmsHubPage(VeltoStore& store, QWidget* parent = nullptr);

    QStringList tabTitles() const { return shownTabs; }

signals:
    // "Preparar lote" was pressed.
    void prepareRequested();

private:
    void refresh();
    void rebuildTabs();
    // Makes the adjustment form once its tab is the current one.
    void followCurrentTab();

    VeltoStore& store;
    QStringList shownTabs;
    QLabel* notice;
    SwitchedPages* tabs;
    QWidget* adjustHolder = nullptr;
    QPointer<AdjustTab> adjustForm;
    bool built = false;
};

} // namespace velto
