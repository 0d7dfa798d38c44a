/*
 * Hosts the warehouse tabs and keeps them in line with the business's capabilities. A store change
 * leads to refresh(), which either rebuilds the set of tabs, when their names differ, or updates
 * the existing pages in place. The adjustment form is handled apart: followCurrentTab() makes it
 * on first display inside a plain holder widget, and rebuildTabs() moves it from the old holder to
 * the new one. With no tabs to offer, a notice takes their place.
 */
#include "features/wms/wms_hub_page.h"

#include "data/store/velto_store.h"
#include "features/wms/adjust_tab.h"
#include "features/wms/hub_list_tabs.h"
#include "features/wms/warehouses_tab.h"
#include "features/wms/wms_texts.h"
#include "widgets/shown_refresh.h"
#include "widgets/switched_pages.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto {

WmsHubPage::WmsHubPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , notice(new QLabel(QStringLiteral("Este negocio no tiene capacidades de almacén activas. Activa "
                                       "inventario, compras o preparación en la configuración del giro.")))
    , tabs(new SwitchedPages(QStringLiteral("wmsTabs"))) {
    setObjectName(QStringLiteral("wmsHubPage"));
    auto* title = new QLabel(QStringLiteral("Almacén"));
    title->setObjectName(QStringLiteral("wmsTitle"));
    title->setProperty("veltoRole", QStringLiteral("pageTitle"));
    notice->setObjectName(QStringLiteral("wmsNotice"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->setProperty("veltoRole", QStringLiteral("muted"));
    tabs->setSwitchMargins(QMargins(16, 0, 16, 4));
    connect(tabs, &SwitchedPages::currentChanged, this, &WmsHubPage::followCurrentTab);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The title stands where the other section hubs put theirs.
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(24, 20, 24, 8);
    heading->addWidget(title);
    layout->addLayout(heading);
    layout->addWidget(notice, 1);
    layout->addWidget(tabs, 1);

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

void WmsHubPage::refresh() {
    const QStringList wanted = wmsHubTabs(store.inventoryCapabilities(), store.settings().preparesProducts);
    // Rebuilding goes back to the first tab, so it happens just when the names change. `built`
    // covers the first call: with no tabs wanted both lists are empty and equal, yet the notice
    // and the tabs still need their visibility set.
    if (wanted != shownTabs || !built) {
        built = true;
        shownTabs = wanted;
        rebuildTabs();
        return;
    }
    // A page of neither type, such as the adjustments holder, is passed over, so a refresh leaves
    // the typed text alone.
    for (int index = 0; index < tabs->count(); ++index) {
        if (auto* list = qobject_cast<HubListTab*>(tabs->page(index)))
            list->refresh();
        else if (auto* places = qobject_cast<WarehousesTab*>(tabs->page(index)))
            places->refresh();
    }
}

void WmsHubPage::rebuildTabs() {
    notice->setVisible(shownTabs.isEmpty());
    tabs->setVisible(!shownTabs.isEmpty());
    // Keeps currentChanged from reaching followCurrentTab() while the tabs are half built. The
    // direct call at the end stands in for the blocked signals.
    const QSignalBlocker quiet(tabs);
    // The form outlives the tabs around it.
    if (adjustForm != nullptr)
        adjustForm->setParent(nullptr);
    tabs->clear();
    // Reset before the loop, so that afterwards it is set only if the new tabs include the
    // adjustments.
    adjustHolder = nullptr;
    for (const QString& name : shownTabs) {
        QWidget* page = nullptr;
        if (name == QStringLiteral("Movimientos"))
            page = new MovementsTab(store);
        else if (name == QStringLiteral("Bodegas"))
            page = new WarehousesTab(store);
        else if (name == QStringLiteral("Caducidades"))
            page = new ExpiryTab(store);
        else if (name == QStringLiteral("Preparar")) {
            auto* prepare = new PrepareTab(store);
            connect(prepare, &PrepareTab::prepareRequested, this, &WmsHubPage::prepareRequested);
            page = prepare;
        } else {
            // Any name not matched above lands here, which for the names wmsHubTabs() gives is
            // "Ajustes". A new tab needs its own branch before this one.
            adjustHolder = new QWidget;
            adjustHolder->setObjectName(QStringLiteral("adjustHolder"));
            auto* holder = new QVBoxLayout(adjustHolder);
            holder->setContentsMargins(0, 0, 0, 0);
            // Changing a widget's parent hides it, so a form that is carried over has to be shown
            // again.
            if (adjustForm != nullptr) {
                holder->addWidget(adjustForm);
                adjustForm->show();
            }
            page = adjustHolder;
        }
        tabs->addPage(page, name);
    }
    // Without an adjustments tab the form has no place left and goes, along with what was typed.
    // The guarded pointer turns null, so a later return of the tab starts with a fresh form;
    // deleting null does nothing.
    if (adjustHolder == nullptr)
        delete adjustForm;
    tabs->setCurrentIndex(0);
    followCurrentTab();
}

// Runs on every tab change and after each rebuild, and acts only when the holder exists, is the
// current page and has no form yet.
void WmsHubPage::followCurrentTab() {
    // Not made with the hub: a start that never opens the tab does not pay for it.
    if (adjustHolder == nullptr || adjustForm != nullptr || tabs->currentPage() != adjustHolder)
        return;
    adjustForm = new AdjustTab(store);
    adjustHolder->layout()->addWidget(adjustForm);
}

} // namespace velto
