/*
 * Turns the assistant's requests into pages pushed on the window of the widget that asked. A
 * destination is first mapped to a new page and a fallback title, then both go to that window's
 * navigator. The page is built anew for each push, mostly through the same makers the menu and the
 * sections use. The returned functions refer to the store, which must outlive them.
 */
#include "navigation/assistant_openers.h"

#include "data/store/velto_store.h"
#include "features/brain/brain_page.h"
#include "features/brain/card_anchor.h"
#include "features/compras/purchase_orders_page.h"
#include "navigation/article_editor_opener.h"
#include "navigation/section_table.h"
#include "navigation/velto_menu_actions.h"
#include "widgets/page_navigator.h"

namespace velto {

namespace {

using Id = VeltoMenuItemId;

QWidget* purchaseOrdersPage(VeltoStore& store) {
    ComprasOpeners openers{
        .articleEditor =
            [&store](QWidget& from, const CatalogItem& item) {
                // The navigator is looked up at the moment of the request, from the asking widget;
                // without one the request does nothing.
                if (PageNavigator* navigator = windowNavigator(from))
                    openArticleEditor(*navigator, store, item);
            },
    };
    return new PurchaseOrdersPage(store, std::move(openers));
}

// The page comes back without a parent, so the caller has to hand it on to a navigator.
std::pair<QWidget*, QString> destinationPage(VeltoStore& store, AssistantDestination destination) {
    switch (destination) {
    case AssistantDestination::reportesOverview:
        return {makeMenuPage(store, Id::panoramaGeneral, ReportKind::overview), QStringLiteral("Reportes")};
    case AssistantDestination::tickets:
        return {makeMenuPage(store, Id::tickets, std::nullopt), QStringLiteral("Tickets")};
    case AssistantDestination::cortes:
        return {makeMenuPage(store, Id::corteCaja, std::nullopt), QStringLiteral("Corte de caja")};
    case AssistantDestination::cotizaciones:
        return {makeMenuPage(store, Id::cotizaciones, std::nullopt), QStringLiteral("Cotizaciones")};
    case AssistantDestination::seguimientos:
        return {makeMenuPage(store, Id::seguimientos, std::nullopt), QStringLiteral("Seguimientos")};
    case AssistantDestination::citas:
        // The agenda's title comes from the store's vocabulary, unlike the fixed titles of the
        // other destinations.
        return {makeMenuPage(store, Id::agenda, std::nullopt), store.vocab().agendaLabel};
    case AssistantDestination::purchaseOrders:
        return {purchaseOrdersPage(store), QStringLiteral("Órdenes de compra")};
    case AssistantDestination::wmsHub:
        return {makeWarehouseHubPage(store, nullptr), QStringLiteral("Almacén")};
    }
    return {nullptr, {}};
}

} // namespace

AssistantOpeners assistantOpeners(VeltoStore& store) {
    return {
        .push = [&store](QWidget& from, AssistantDestination destination) -> QPointer<PushedPage> {
            PageNavigator* navigator = windowNavigator(from);
            // Checked before the page is built, because a page made without a navigator would have
            // nobody to take it.
            if (navigator == nullptr)
                return nullptr;
            const auto [page, title] = destinationPage(store, destination);
            // A page that names itself is titled so.
            return navigator->push(page, page->windowTitle().isEmpty() ? title : page->windowTitle());
        },
        .openAssistant = [&store](QWidget& from) { BrainPage::show(from, store, assistantOpeners(store)); },
    };
}

} // namespace velto
