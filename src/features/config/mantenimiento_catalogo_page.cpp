/*
 * Offers backup and the permanent deletions of business data, and shows how much each deletion
 * would touch. Each destructive row takes the same path: its click calls runPermanent() with a
 * confirmation and an operation, confirmAndRun() awaits the typed phrase, and only then does the
 * operation run on the store and its count of removed records appear as a message. Failures thrown
 * by the operation are shown as a message as well. refresh() keeps the counts current and disables
 * the rows that have nothing to delete.
 */
#include "features/config/mantenimiento_catalogo_page.h"

#include "core/count_text.h"
#include "core/record_ids.h"
#include "data/store/velto_store.h"
#include "features/config/backup_actions.h"
#include "features/config/mantenimiento_phrase_dialog.h"
#include "features/config/metodos_pago_card.h"
#include "widgets/failure_text.h"
#include "widgets/guarded_action.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int maintenancePageMargin = 16;

// A lighter orange is used on the dark theme and a deeper one on the light theme.
QColor orangeTone(const VeltoTheme& theme) {
    return theme.isDark() ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xEF, 0x6C, 0x00);
}

// The theme parameter goes unused but must stay: the function is passed as an IconGlyph::Tone,
// like its neighbours.
QColor lightRedTone(const VeltoTheme&) {
    return QColor(0xEF, 0x53, 0x50);
}

QColor redTone(const VeltoTheme& theme) {
    return theme.colors.error;
}

// Gives each row the object name by which it can be found. Rows are openable unless told
// otherwise; only the catalogue count passes false, as it merely informs.
SettingsCard* row(const QString& name, const QString& icon, IconGlyph::Tone tone, const QString& title,
                  const QString& subtitle, QWidget* parent, bool openable = true) {
    auto* card = new SettingsCard(icon, tone, title, subtitle, openable, parent);
    card->setObjectName(name);
    return card;
}

// Names what it will delete before the phrase is asked.
TypedConfirmation purgeCatalogConfirmation(const std::vector<CatalogItem>& purgeable) {
    QStringList names;
    for (const CatalogItem& item : purgeable)
        names.append(item.name);
    // One article gets the singular sentence, which carries no number; three give "Se eliminarán
    // estos 3 artículos". An empty list would read as 0, but refresh() disables the row in that
    // case.
    return {
        .dialogName = QStringLiteral("purgeCatalogDialog"),
        .title = QStringLiteral("Depurar catálogo"),
        .lines = {purgeable.size() == 1
                      ? QStringLiteral("Se eliminará este artículo, con sus lotes, series y precios:")
                      : QStringLiteral("Se eliminarán estos %1 artículos, con sus lotes, series y precios:")
                            .arg(purgeable.size())},
        .listed = names,
        .phrase = QStringLiteral("DEPURAR CATALOGO"),
        .confirmText = QStringLiteral("Eliminar")};
}

// This and the next two are constants because their text depends on no data. They leave out the
// listed names, which only the catalogue purge fills.
const TypedConfirmation purgeCustomersConfirmation{
    .dialogName = QStringLiteral("purgeCustomersDialog"),
    .title = QStringLiteral("Depurar clientes y CRM"),
    .lines = {QStringLiteral("Se borrarán los clientes y toda su información comercial.")},
    .phrase = QStringLiteral("DEPURAR CLIENTES"),
    .confirmText = QStringLiteral("Eliminar")};

const TypedConfirmation purgeSalesConfirmation{
    .dialogName = QStringLiteral("purgeSalesDialog"),
    .title = QStringLiteral("Depurar ventas y caja"),
    .lines = {QStringLiteral(
        "Se borrarán tickets, devoluciones, pagos, facturas internas y todos los registros "
        "de caja de este equipo.")},
    .phrase = QStringLiteral("DEPURAR VENTAS Y CAJA"),
    .confirmText = QStringLiteral("Eliminar")};

const TypedConfirmation resetConfirmation{
    .dialogName = QStringLiteral("resetBusinessDialog"),
    .title = QStringLiteral("Restablecer datos del negocio"),
    .lines = {QStringLiteral(
        "Elimina datos operativos. Los usuarios no se eliminan y podrán seguir entrando.")},
    .phrase = QStringLiteral("RESTABLECER DATOS"),
    .confirmText = QStringLiteral("Eliminar")};

// The confirmation and the operation are taken by value on purpose. The coroutine goes on after
// its caller has returned, and references to them would dangle once the dialog is answered; its
// own copies last as long as it does. The screen and the store are still references, and the
// screen is watched separately.
QCoro::Task<> confirmAndRun(QWidget& screen, VeltoStore& store, TypedConfirmation confirmation,
                            std::function<qint64(VeltoStore&)> operation) {
    // A reference cannot tell that the screen was destroyed during the wait, so a guarded pointer
    // is taken before the await.
    const QPointer<QWidget> alive(&screen);
    const bool confirmed = co_await confirmByTyping(screen, std::move(confirmation));
    // Even a confirmed phrase deletes nothing if the screen is gone or no longer visible. The null
    // test has to come before isVisible(), which would dereference the pointer.
    if (!confirmed || alive.isNull() || !alive->isVisible())
        co_return;
    try {
        // Runs inside the try so that an exception from the store ends as a message on the screen
        // and does not escape into a task nobody awaits.
        const qint64 removed = operation(store);
        // Verb and noun are chosen from the same number so that they agree: "Se eliminó 1
        // registro." against "Se eliminaron 3 registros."
        showMessage(alive, forCount(removed, u"Se eliminó ", u"Se eliminaron ") +
                               countText(removed, u"registro", u"registros") + u'.');
    } catch (const std::exception& failure) {
        showMessage(alive, failureText(failure));
    }
}

} // namespace

MantenimientoCatalogoPage::MantenimientoCatalogoPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("mantenimientoCatalogoPage"));
    setWindowTitle(QStringLiteral("Respaldo y mantenimiento"));
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(maintenancePageMargin, maintenancePageMargin, maintenancePageMargin,
                               maintenancePageMargin);
    column->setSpacing(10);

    column->addWidget(sectionTitle(QStringLiteral("Respaldo"), content));
    auto* exportRow =
        row(QStringLiteral("exportBackupRow"), QStringLiteral("upload"), primaryTone,
            QStringLiteral("Exportar respaldo"),
            QStringLiteral("Archivo portable del negocio. No lleva la identidad de este equipo, "
                           "así que puede restaurarse en otro."),
            content);
    // The constructor's parameter hides the member of the same name, and the lambda captures only
    // this; this->store names the member, which outlives the constructor call.
    connect(exportRow, &SettingsCard::chosen, this,
            [this] { runGuarded(*this, [this] { shareBusinessBackup(this->store); }); });
    column->addWidget(exportRow);
    auto* importRow = row(
        QStringLiteral("importBackupRow"), QStringLiteral("download"), primaryTone,
        QStringLiteral("Importar respaldo"),
        QStringLiteral("Reemplaza los datos de este equipo con un archivo .json exportado antes."), content);
    connect(importRow, &SettingsCard::chosen, this, [this] { restoreBusinessBackup(*this, this->store); });
    column->addWidget(importRow);

    column->addSpacing(8);
    column->addWidget(sectionTitle(QStringLiteral("Catálogo"), content));
    // Title and subtitle start empty because both are counts, written by refresh().
    catalogInfo = row(QStringLiteral("catalogInfoRow"), QStringLiteral("inventory_2"), primaryTone, {}, {},
                      content, false);
    column->addWidget(catalogInfo);
    purgeCatalog =
        row(QStringLiteral("purgeCatalogRow"), QStringLiteral("cleaning_services"), primaryTone,
            QStringLiteral("Depurar catálogo sin historial"),
            QStringLiteral("Elimina sólo artículos sin existencias, ventas, compras, recetas, producción, "
                           "cotizaciones, citas ni paquetes."),
            content);
    connect(purgeCatalog, &SettingsCard::chosen, this, [this] {
        // Read at the click and not kept from the last refresh(), so that the names in the dialog
        // and the ids handed to the store come from one and the same list.
        const std::vector<CatalogItem> purgeable = this->store.purgeableBusinessItems();
        // The store may change while the phrase is typed: only what the dialog named may go.
        runPermanent(purgeCatalogConfirmation(purgeable), [listed = idsOf(purgeable)](VeltoStore& s) {
            return s.purgeUnusedBusinessItems(listed);
        });
    });
    column->addWidget(purgeCatalog);

    column->addSpacing(8);
    column->addWidget(sectionTitle(QStringLiteral("Eliminación de datos"), content));
    auto* warning = new QLabel(
        QStringLiteral(
            "Acciones permanentes. Exporta un respaldo antes de continuar.\n"
            "Restablecer datos del negocio no cambia el dispositivo: este equipo conserva su identidad."),
        content);
    warning->setObjectName(QStringLiteral("permanentWarning"));
    warning->setProperty("veltoRole", QStringLiteral("error"));
    warning->setWordWrap(true);
    column->addWidget(warning);
    purgeCustomers = row(QStringLiteral("purgeCustomersRow"), QStringLiteral("groups"), orangeTone,
                         QStringLiteral("Depurar clientes y seguimientos"), {}, content);
    connect(purgeCustomers, &SettingsCard::chosen, this, [this] {
        runPermanent(purgeCustomersConfirmation, [](VeltoStore& s) { return s.purgeCustomersAndCrm(); });
    });
    column->addWidget(purgeCustomers);
    purgeSales = row(QStringLiteral("purgeSalesRow"), QStringLiteral("point_of_sale"), lightRedTone,
                     QStringLiteral("Depurar ventas y caja"), {}, content);
    connect(purgeSales, &SettingsCard::chosen, this, [this] {
        runPermanent(purgeSalesConfirmation, [](VeltoStore& s) { return s.purgeSalesAndCash(); });
    });
    column->addWidget(purgeSales);
    // A local is enough for this row: refresh() changes neither its texts nor its enabled state,
    // so it stays available even when the other deletions are disabled.
    auto* resetRow =
        row(QStringLiteral("resetBusinessRow"), QStringLiteral("restart_alt"), redTone,
            QStringLiteral("Restablecer datos del negocio"),
            QStringLiteral("Elimina artículos, inventario, clientes, ventas, agenda y configuración "
                           "operativa. Los usuarios se conservan."),
            content);
    connect(resetRow, &SettingsCard::chosen, this, [this] {
        runPermanent(resetConfirmation, [](VeltoStore& s) { return s.resetBusinessDataKeepingUsers(); });
    });
    column->addWidget(resetRow);
    column->addStretch(1);
    scrollPageOver(*this, content, Qt::Vertical | Qt::Horizontal);

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // Has to follow the creation of catalogInfo, purgeCatalog, purgeCustomers and purgeSales,
    // which refresh() uses without checking them.
    refresh();
}

void MantenimientoCatalogoPage::runPermanent(const TypedConfirmation& confirmation,
                                             const std::function<qint64(VeltoStore&)>& operation) {
    // The returned task is dropped without being awaited: QCoro lets the coroutine run on to its
    // end by itself. The arguments may be temporaries of the calling slot, which is why
    // confirmAndRun() copies them.
    confirmAndRun(*this, store, confirmation, operation);
}

void MantenimientoCatalogoPage::refresh() {
    const std::vector<CatalogItem> items = store.businessItems();
    const auto active = std::ranges::count_if(items, &CatalogItem::active);
    // The same query supplies the ids at the click, so the count shown and the list offered follow
    // one rule.
    const auto purgeable = static_cast<qint64>(store.purgeableBusinessItems().size());
    catalogInfo->setTexts(countText(active, u"artículo activo", u"artículos activos"),
                          countText(purgeable, u"artículo sin historial puede eliminarse.",
                                    u"artículos sin historial pueden eliminarse."));
    purgeCatalog->setEnabled(purgeable > 0);

    const StoreLists& lists = store.lists();
    // setTexts() replaces both texts, so the unchanged title is read back and passed again.
    purgeCustomers->setTexts(purgeCustomers->title(),
                             countText(static_cast<qint64>(lists.customers.size()), u"cliente", u"clientes") +
                                 QStringLiteral(", oportunidades, tareas y actividades. No elimina ventas."));
    purgeCustomers->setEnabled(!lists.customers.empty());
    purgeSales->setTexts(purgeSales->title(),
                         countText(static_cast<qint64>(lists.sales.size()), u"ticket", u"tickets") +
                             QStringLiteral("; incluye pagos, facturas internas, cortes, movimientos y "
                                            "sesiones. Conserva inventario."));
    // Any one of the three lists is enough. With no ticket but one cash movement the row stays
    // enabled although its text counts 0 tickets, because the purge covers the cash records too.
    purgeSales->setEnabled(!lists.sales.empty() || !lists.cashCuts.empty() || !lists.cashMoves.empty());
}

} // namespace velto
