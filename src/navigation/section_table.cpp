/*
 * Maps each section to its icon, its label and the function that builds its page, and also makes
 * the sign-in and kiosk pages. Callers ask for a section by its value, the matching row is found,
 * and its functions run with the current store. The page makers connect the pages to navigation
 * through callbacks that look up the navigator when something is requested, since a page being
 * built is not yet inside one. The store, and for the "more" page the theme controller, are held
 * by reference and must outlive the pages.
 */
#include "navigation/section_table.h"

#include "data/store/velto_store.h"
#include "features/auth/login_page.h"
#include "features/caja/caja_page.h"
#include "features/catalogo/catalogo_page.h"
#include "features/clientes/clientes_page.h"
#include "features/compras/compras_hub_page.h"
#include "features/inicio/inicio_page.h"
#include "features/mas/mas_page.h"
#include "features/produccion/prepare_batch_page.h"
#include "features/reportes/reportes_page.h"
#include "features/wms/wms_hub_page.h"
#include "navigation/article_editor_opener.h"
#include "navigation/citas_page_maker.h"
#include "navigation/customer_openers.h"
#include "navigation/title_page.h"
#include "navigation/velto_menu_actions.h"
#include "widgets/page_navigator.h"

#include <QPointer>
#include <functional>
#include <memory>

namespace velto {

namespace {

// One section's entry in the table. It holds functions instead of finished texts and pages,
// because the table is built once while labels depend on the store's current state and each call
// needs a new page.
struct SectionRow {
    VeltoSection section;
    QString icon;
    // The label; the store gives the counts and the business kind's words.
    std::function<QString(const VeltoStore&)> label;
    // Empty while the section's screen is not built: its page then shows the label.
    std::function<QWidget*(VeltoStore&, VeltoThemeController&, QWidget*)> page;
};

// The titles are written as plain literals, some with accents such as "Catálogo", so they are
// decoded as UTF-8.
QString fixed(const char* text) {
    return QString::fromUtf8(text);
}

QWidget* morePage(VeltoStore& store, VeltoThemeController& theme, QWidget* parent) {
    return new MasPage(
        store, theme,
        [&store, &theme](QWidget& context, const VeltoMenuItem& item) {
            // The page only reports which item was chosen; acting on it is left to the shared menu
            // handler, which also receives the theme.
            handleVeltoMenuItem(context, store, theme, item);
        },
        parent);
}

QWidget* homePage(VeltoStore& store, VeltoThemeController&, QWidget* parent) {
    auto* home = new InicioPage(store, parent);
    // Connects one signal of the home page to one menu page. The signal is a generic parameter
    // because it is a member pointer of InicioPage. The inner function copies the id and the title
    // pointer, as it outlives this helper's call; the pointer stays valid because the titles
    // passed below are string literals.
    const auto pushOnRequest = [&store, home](auto request, VeltoMenuItemId id, const char* title) {
        QObject::connect(home, request, home, [&store, home, id, title] {
            // Searched from the page at each request, by which time it may have been placed in a
            // navigator; if none is found, nothing is pushed.
            if (PageNavigator* navigator = PageNavigator::of(home))
                pushMenuPage(*navigator, store, id, std::nullopt, fixed(title));
        });
    };
    pushOnRequest(&InicioPage::ticketsRequested, VeltoMenuItemId::tickets, "Tickets");
    pushOnRequest(&InicioPage::cashCutRequested, VeltoMenuItemId::corteCaja, "Corte de caja");
    pushOnRequest(&InicioPage::reportsRequested, VeltoMenuItemId::panoramaGeneral, "Reportes");
    pushOnRequest(&InicioPage::quotesRequested, VeltoMenuItemId::cotizaciones, "Cotizaciones");
    pushOnRequest(&InicioPage::summaryRequested, VeltoMenuItemId::asiVaTuNegocio, "Así va tu negocio");
    return home;
}

QWidget* warehousePage(VeltoStore& store, VeltoThemeController&, QWidget* parent) {
    return makeWarehouseHubPage(store, parent);
}

QWidget* catalogPage(VeltoStore& store, VeltoThemeController&, QWidget* parent) {
    // The openers push from the page, which exists only once they are handed over.
    const auto shown = std::make_shared<QPointer<QWidget>>();
    // Both functions share one guarded pointer, which is filled right after the page is
    // constructed and becomes null when the page is destroyed. They capture it by value, so it
    // outlasts this function.
    CatalogoOpeners openers{
        .editor =
            [&store, shown](const std::optional<CatalogItem>& item) {
                if (PageNavigator* navigator = PageNavigator::of(*shown))
                    openArticleEditor(*navigator, store, item);
            },
        .priceLists =
            [&store, shown] {
                if (PageNavigator* navigator = PageNavigator::of(*shown))
                    pushPriceLists(*navigator, store);
            },
    };
    auto* page = new CatalogoPage(store, std::move(openers), parent);
    *shown = page;
    return page;
}

QWidget* purchasesPage(VeltoStore& store, VeltoThemeController&, QWidget* parent) {
    // This callback receives the asking widget as an argument, so the shared pointer used for the
    // catalog is not needed.
    ComprasOpeners openers{
        .articleEditor =
            [&store](QWidget& from, const CatalogItem& item) {
                if (PageNavigator* navigator = PageNavigator::of(&from))
                    openArticleEditor(*navigator, store, item);
            },
    };
    return new ComprasHubPage(store, std::move(openers), parent);
}

// The rows are built on the first call and kept for the rest of the program, so references to them
// stay valid. They must not capture a store, which is why each function takes it as a parameter.
const std::vector<SectionRow>& sectionRows() {
    static const std::vector<SectionRow> rows{
        {VeltoSection::home, QStringLiteral("home"), [](const VeltoStore&) { return fixed("Inicio"); },
         homePage},
        {VeltoSection::caja, QStringLiteral("point_of_sale"),
         [](const VeltoStore& store) {
             // Counts the entries in the cart: three entries give "Caja (3)", and an empty cart
             // gives just "Caja".
             const auto lines = store.state().ticket.cart.size();
             return lines == 0 ? fixed("Caja") : QStringLiteral("Caja (%1)").arg(lines);
         },
         [](VeltoStore& store, VeltoThemeController&, QWidget* parent) {
             // The flag is false for the section and true for the kiosk page made further down.
             return new CajaPage(store, false, parent);
         }},
        {VeltoSection::catalogo, QStringLiteral("inventory_2"),
         [](const VeltoStore&) { return fixed("Catálogo"); }, catalogPage},
        {VeltoSection::clientes, QStringLiteral("people"),
         [](const VeltoStore& store) { return store.vocab().customerPlural; },
         [](VeltoStore& store, VeltoThemeController&, QWidget* parent) {
             return new ClientesPage(
                 store,
                 [&store](QWidget& context, const QString& customerId) {
                     // The page passes its widget and the customer's id, and the detail page opens
                     // over the window of that widget.
                     openCustomerDetail(context, store, customerId);
                 },
                 parent);
         }},
        {VeltoSection::compras, QStringLiteral("local_shipping"),
         [](const VeltoStore&) { return fixed("Compras"); }, purchasesPage},
        {VeltoSection::wms, QStringLiteral("warehouse"), [](const VeltoStore&) { return fixed("Almacén"); },
         warehousePage},
        {VeltoSection::citas, QStringLiteral("event"),
         [](const VeltoStore& store) { return store.vocab().agendaLabel; },
         [](VeltoStore& store, VeltoThemeController&, QWidget* parent) {
             return makeCitasPage(store, parent);
         }},
        {VeltoSection::reports, QStringLiteral("insights"),
         [](const VeltoStore&) { return fixed("Reportes"); },
         [](VeltoStore& store, VeltoThemeController&, QWidget* parent) {
             return new ReportesPage(store, ReportKind::overview, parent);
         }},
        {VeltoSection::more, QStringLiteral("more_horiz"), [](const VeltoStore&) { return fixed("Más"); },
         morePage},
    };
    return rows;
}

// The search result is dereferenced directly, so the section must have a row in the table. A new
// section value needs its row before it is passed to any of the functions below.
const SectionRow& rowOf(VeltoSection section) {
    const auto& rows = sectionRows();
    return *std::find_if(rows.begin(), rows.end(),
                         [section](const SectionRow& row) { return row.section == section; });
}

} // namespace

// Computed anew at each call, so a caller that shows the cart count has to ask again after the
// cart changes.
QString sectionLabel(const VeltoStore& store, VeltoSection section) {
    return rowOf(section).label(store);
}

QString sectionIcon(VeltoSection section) {
    return rowOf(section).icon;
}

QWidget* makeSectionPage(VeltoStore& store, VeltoThemeController& theme, VeltoSection section,
                         QWidget* parent) {
    const SectionRow& row = rowOf(section);
    // Tested first because calling an empty std::function throws std::bad_function_call.
    if (row.page)
        return row.page(store, theme, parent);
    return new TitlePage(row.label(store), parent);
}

QWidget* makeSignInPage(VeltoStore& store, QWidget* parent) {
    return new LoginPage(store, parent);
}

// The same page class as the caja section, built with the flag set to true.
QWidget* makeKioskPage(VeltoStore& store, QWidget* parent) {
    return new CajaPage(store, true, parent);
}

void openBusinessData(VeltoStore& store, QWidget& from) {
    // The page is created only once a navigator is found, so none is left without an owner.
    if (PageNavigator* navigator = PageNavigator::of(&from))
        navigator->push(makeMenuPage(store, VeltoMenuItemId::datosNegocio, std::nullopt),
                        fixed("Datos del negocio"));
}

// Shared by the wms section and the assistant's destination; the latter passes no parent because
// the page is pushed afterwards.
QWidget* makeWarehouseHubPage(VeltoStore& store, QWidget* parent) {
    auto* hub = new WmsHubPage(store, parent);
    // The hub is both sender and context, so the connection ends with it and the captured pointer
    // is not used after its destruction.
    QObject::connect(hub, &WmsHubPage::prepareRequested, hub, [&store, hub] {
        if (PageNavigator* navigator = PageNavigator::of(hub))
            navigator->pushKeeping(QStringLiteral("preparar-lote"), [&store, navigator] {
                return navigator->push(new PrepareBatchPage(store), fixed("Preparar lote"));
            });
    });
    return hub;
}

} // namespace velto
