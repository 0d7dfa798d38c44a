/*
 * Turns a chosen menu entry into its effect. handleVeltoMenuItem passes the entry to carryOut,
 * which switches on its kind; the navigate kind goes on to a table that maps the entry's id to a
 * page maker, a coroutine or a section. Pages are pushed through pushMenuPage, and the handler
 * then waits until the page has closed. Exceptions raised along the way travel back through the
 * awaits to handleVeltoMenuItem, which turns them into a message. makeMenuPage reads the same
 * table, so a page opened from elsewhere is built the same way.
 */
#include "navigation/velto_menu_actions.h"

#include "core/errors.h"
#include "data/store/velto_store.h"
#include "features/agenda/equipo_page.h"
#include "features/agenda/espacios_page.h"
#include "features/brain/asi_va_tu_negocio_page.h"
#include "features/brain/brain_page.h"
#include "features/catalogo/lealtad_page.h"
#include "features/catalogo/listas_precios_page.h"
#include "features/catalogo/promos_page.h"
#include "features/config/facturacion_page.h"
#include "features/config/mantenimiento_catalogo_page.h"
#include "features/config/metodos_pago_page.h"
#include "features/config/negocio_page.h"
#include "features/config/tipo_cambio_page.h"
#include "features/cotizaciones/cotizaciones_page.h"
#include "features/produccion/recetas_page.h"
#include "features/produccion/recipe_editor_page.h"
#include "features/reportes/cortes/cortes_page.h"
#include "features/reportes/reportes_page.h"
#include "features/sync/sync_conflicts_page.h"
#include "features/tickets/tickets_page.h"
#include "features/usuarios/usuarios_page.h"
#include "features/wms/business_units_page.h"
#include "features/wms/inventory_conflicts_page.h"
#include "navigation/article_editor_opener.h"
#include "navigation/assistant_openers.h"
#include "navigation/business_profile_dialogs.h"
#include "navigation/citas_page_maker.h"
#include "navigation/device_dialogs.h"
#include "navigation/seguimientos_page_maker.h"
#include "theme/velto_theme_controller.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/settlement.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <map>
#include <variant>

namespace velto {

namespace {

using Id = VeltoMenuItemId;

// Makes the page an entry opens; the reports page is given the entry's report kind.
using PageMaker = std::function<QWidget*(VeltoStore&, std::optional<ReportKind>)>;
// A dialog or sheet followed by one store operation.
using Routine = QCoro::Task<> (*)(QWidget&, VeltoStore&);
using EntryAction = std::variant<PageMaker, Routine, VeltoSection>;

QWidget* summaryPage(VeltoStore& store, std::optional<ReportKind>) {
    return new AsiVaTuNegocioPage(store, assistantOpeners(store));
}

QCoro::Task<> openAssistant(QWidget& from, VeltoStore& store) {
    co_await BrainPage::show(from, store, assistantOpeners(store));
}

// The reports page on the entry's kind, the overview when the entry has none.
QWidget* reportsPage(VeltoStore& store, std::optional<ReportKind> kind) {
    // navigate has already replaced a missing kind with the overview; this fallback serves callers
    // of makeMenuPage that pass none.
    return new ReportesPage(store, kind.value_or(ReportKind::overview));
}

// The recipes, whose cards open the recipe editor over them.
QWidget* recipesPage(VeltoStore& store, std::optional<ReportKind>) {
    auto* page = new RecetasPage(store);
    // The page is also the connection's context object, so the connection ends with it and the
    // captured page pointer is not used after its deletion.
    QObject::connect(
        page, &RecetasPage::editorRequested, page, [&store, page](const std::optional<QString>& productId) {
            // Looked up when an editor is requested, because the page is created without a parent
            // and is not yet inside a navigator at that point.
            PageNavigator* navigator = PageNavigator::of(page);
            if (navigator == nullptr)
                return;
            // The key separates one product's editor from another's: id "p7" gives "receta:p7",
            // and a request without an id gives "receta:nueva". The lambda captures by reference,
            // so it has to run before this slot returns.
            navigator->pushKeeping(
                QStringLiteral("receta:") + productId.value_or(QStringLiteral("nueva")), [&] {
                    auto* editor = new RecipeEditorPage(store, productId);
                    const QPointer<PushedPage> pushed = navigator->push(editor, editor->windowTitle());
                    // The button goes on the bar of the pushed page, which exists only once push
                    // has returned.
                    pushed->addBarAction(editor->saveButton());
                    // "Clasificar artículo" writes a new article over the editor.
                    QObject::connect(
                        editor, &RecipeEditorPage::newArticleRequested, editor,
                        [&store, navigator] { openArticleEditor(*navigator, store, std::nullopt); });
                    return pushed;
                });
        });
    return page;
}

QWidget* citasPage(VeltoStore& store, std::optional<ReportKind>) {
    return makeCitasPage(store);
}

QWidget* seguimientosPage(VeltoStore& store, std::optional<ReportKind>) {
    return makeSeguimientosPage(store);
}

// A page built from the store alone.
template <typename Page> QWidget* pageOf(VeltoStore& store, std::optional<ReportKind>) {
    // Each instantiation has the PageMaker signature, so a page type that needs only the store
    // gets its table row without a function of its own. The report kind is ignored.
    return new Page(store);
}

// What each entry of kind navigate does; every id of that kind has its row.
const std::map<Id, EntryAction>& entryActions() {
    // Built on the first call and shared afterwards. The report entries all use reportsPage and
    // differ only in the kind passed to it, while the catalogue and purchases rows hold a section
    // to switch to instead of a page to push.
    static const std::map<Id, EntryAction> actions{
        {Id::agenda, PageMaker(citasPage)},
        {Id::seguimientos, PageMaker(seguimientosPage)},
        {Id::corteCaja, PageMaker(pageOf<CortesPage>)},
        {Id::tickets, PageMaker(pageOf<TicketsPage>)},
        {Id::impresionTickets, Routine(editPosPrintSettings)},
        {Id::cotizaciones, PageMaker(pageOf<CotizacionesPage>)},
        {Id::asiVaTuNegocio, PageMaker(summaryPage)},
        {Id::velto, Routine(openAssistant)},
        {Id::panoramaGeneral, PageMaker(reportsPage)},
        {Id::reporteVentas, PageMaker(reportsPage)},
        {Id::reporteCompras, PageMaker(reportsPage)},
        {Id::reporteOrdenesCompra, PageMaker(reportsPage)},
        {Id::kardex, PageMaker(reportsPage)},
        {Id::existenciaBodega, PageMaker(reportsPage)},
        {Id::inventarioBajo, PageMaker(reportsPage)},
        {Id::caducidades, PageMaker(reportsPage)},
        {Id::sinMovimiento, PageMaker(reportsPage)},
        {Id::reporteProduccion, PageMaker(reportsPage)},
        {Id::consumoInsumos, PageMaker(reportsPage)},
        {Id::capacidadPreparacion, PageMaker(reportsPage)},
        {Id::promociones, PageMaker(pageOf<PromosPage>)},
        {Id::lealtad, PageMaker(pageOf<LealtadPage>)},
        {Id::catalogo, VeltoSection::catalogo},
        {Id::comprasProveedores, VeltoSection::compras},
        {Id::listasPrecios, PageMaker(pageOf<ListasPreciosPage>)},
        {Id::equipo, PageMaker(pageOf<EquipoPage>)},
        {Id::espacios, PageMaker(pageOf<EspaciosPage>)},
        {Id::recetas, PageMaker(recipesPage)},
        {Id::unidadesMedida, PageMaker(pageOf<BusinessUnitsPage>)},
        {Id::datosNegocio, PageMaker(pageOf<NegocioPage>)},
        {Id::conflictosInventario, PageMaker(pageOf<InventoryConflictsPage>)},
        {Id::conflictosSync, PageMaker(pageOf<SyncConflictsPage>)},
        {Id::tipoCambio, PageMaker(pageOf<TipoCambioPage>)},
        {Id::facturacion, PageMaker(pageOf<FacturacionPage>)},
        {Id::metodosPago, PageMaker(pageOf<MetodosPagoPage>)},
        {Id::nombreNegocio, Routine(renameBusiness)},
        {Id::tipoEmpresa, Routine(pickBusinessKind)},
        {Id::usuarios, PageMaker(pageOf<UsuariosPage>)},
        {Id::mantenimientoCatalogo, PageMaker(pageOf<MantenimientoCatalogoPage>)},
        {Id::cambiarDispositivo, Routine(changeDeviceIdentity)},
    };
    return actions;
}

// The entries whose page is a form: left with typed input, it is kept for the next opening. The cash
// cut is counted by hand, and a count left to serve a customer waits for the cashier.
std::optional<QString> keptKeyOf(Id id) {
    if (id == Id::corteCaja)
        return QStringLiteral("menu:corteCaja");
    // Without a key, pushMenuPage builds a new page at each opening.
    return std::nullopt;
}

QCoro::Task<> navigate(QWidget& context, VeltoStore& store, const VeltoMenuItem& item) {
    // An id without a row makes at() throw std::out_of_range, which handleVeltoMenuItem reports
    // like other failures. A new navigate entry therefore needs its row here.
    const EntryAction& action = entryActions().at(item.id);
    if (const auto* section = std::get_if<VeltoSection>(&action)) {
        // Switching the section pushes no page, so there is no closing to wait for and the
        // coroutine ends at once.
        store.setSection(*section);
        co_return;
    }
    if (const auto* routine = std::get_if<Routine>(&action)) {
        // An exception from the routine is rethrown here and passes on to the handler.
        co_await (*routine)(context, store);
        co_return;
    }
    PageNavigator* navigator = PageNavigator::of(&context);
    if (navigator == nullptr)
        co_return;
    const QPointer<PushedPage> pushed =
        pushMenuPage(*navigator, store, item.id, item.reportKind.value_or(ReportKind::overview), item.title);
    // Completes once the page is closed.
    Settlement closed;
    // Either signal settles the wait. Both connections end with the local Settlement, so a page
    // that is dismissed first and destroyed later does not reach a finished coroutine.
    QObject::connect(pushed, &PushedPage::dismissed, &closed, &Settlement::settled);
    // Covers a page deleted without being dismissed, for example together with its window; without
    // it the await below would never resume.
    QObject::connect(pushed, &QObject::destroyed, &closed, &Settlement::settled);
    // Nothing suspends between the push and this await, so a close caused by a later user event
    // cannot slip past before the wait begins.
    co_await qCoro(&closed, &Settlement::settled);
}

// Only the navigate kind can suspend; the others finish within the call. The item is taken by
// reference, so the caller must keep it alive until this completes.
QCoro::Task<> carryOut(QWidget& context, VeltoStore& store, VeltoThemeController& theme,
                       const VeltoMenuItem& item) {
    switch (item.kind) {
    case VeltoMenuItemKind::theme:
        theme.toggle();
        break;
    case VeltoMenuItemKind::lock:
        store.lock();
        break;
    case VeltoMenuItemKind::deviceId:
        break;
    case VeltoMenuItemKind::togglePreparesProducts:
        // Writes the opposite of the current setting, so choosing the entry twice restores the
        // first value.
        store.setPreparesProductsEnabled(!store.settings().preparesProducts);
        break;
    case VeltoMenuItemKind::navigate:
        co_await navigate(context, store, item);
        break;
    }
}

} // namespace

QCoro::Task<> handleVeltoMenuItem(QWidget& context, VeltoStore& store, VeltoThemeController& theme,
                                  const VeltoMenuItem& item) {
    // The view can be destroyed while the action is suspended; this pointer then becomes null,
    // whereas the reference would dangle.
    const QPointer<QWidget> view(&context);
    // The entry may belong to a menu rebuilt while this runs.
    const VeltoMenuItem entry = item;
    std::optional<QString> failure;
    try {
        co_await carryOut(context, store, theme, entry);
    } catch (const Error& error) {
        // Error is caught before std::exception so that its own message is used; the second
        // handler reads what() as UTF-8 text.
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure)
        showMessage(view, *failure);
}

QWidget* makeMenuPage(VeltoStore& store, VeltoMenuItemId id, std::optional<ReportKind> reportKind) {
    // Valid only for ids whose row is a page maker: an id with a routine or a section, such as
    // catalogo, makes std::get throw std::bad_variant_access.
    return std::get<PageMaker>(entryActions().at(id))(store, reportKind);
}

QPointer<PushedPage> pushMenuPage(PageNavigator& navigator, VeltoStore& store, VeltoMenuItemId id,
                                  std::optional<ReportKind> reportKind, const QString& title) {
    // Captures the arguments by reference, so it may be called only during this function.
    const auto pushNew = [&]() -> QPointer<PushedPage> {
        QWidget* page = makeMenuPage(store, id, reportKind);
        // A page that names itself is titled so; the others take the entry's name.
        return navigator.push(page, page->windowTitle().isEmpty() ? title : page->windowTitle());
    };
    const std::optional<QString> key = keptKeyOf(id);
    // With a key, pushKeeping decides whether a new page is needed; corteCaja takes this path,
    // while tickets, which has no key, calls pushNew directly.
    return key ? navigator.pushKeeping(*key, pushNew) : pushNew();
}

} // namespace velto
