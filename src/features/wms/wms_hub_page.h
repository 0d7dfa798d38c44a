#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;

namespace velto {

class SwitchedPages;
class VeltoStore;

// The warehouse area: recent movements, warehouses, adjustments, expiring lots and batches, in the
// tabs the business's capabilities call for. Every tab but the adjustments follows the store.
class WmsHubPage : public QWidget {
    Q_OBJECT

public:
    explicit WmsHubPage(VeltoStore& store, QWidget* parent = nullptr);

    QStringList tabTitles() const { return shownTabs; }

signals:
    // "Preparar lote" was pressed.
    void prepareRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void rebuildTabs();
    // The adjustment form exists only while its tab is the current one and the hub is shown.
    void followCurrentTab();

    VeltoStore& store;
    QStringList shownTabs;
    QLabel* notice;
    SwitchedPages* tabs;
    QWidget* adjustHolder = nullptr;
    bool built = false;
};

} // namespace velto
