/*
 * Turns stock movements, lots near expiry and production batches from the store into HubRow cards
 * for three hub tabs. A small function per record type builds the title, a subtitle joined with
 * dots and the trailing text or icon. Each tab's refresh() reads the store, converts the records
 * in the order it receives them and hands them to HubListTab::show(), which fills the model and
 * picks between list and empty notice. The base constructor builds the widgets but leaves the
 * first refresh() to each subclass constructor.
 */
#include "features/wms/hub_list_tabs.h"

#include "core/clock.h"
#include "core/format.h"
#include "data/stock/movement_query.h"
#include "data/store/velto_store.h"
#include "features/wms/wms_texts.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace velto {

namespace {

// Appends an optional detail after its prefix. A missing or empty one adds nothing, so it leaves
// neither a bare prefix nor a doubled separator in the joined subtitle.
void addPart(QStringList& parts, const std::optional<QString>& text, const QString& prefix = {}) {
    if (text && !text->isEmpty())
        parts << prefix + *text;
}

// A reason that only repeats the kind ("Merma" for a waste) says nothing more.
bool reasonAddsToKind(const QString& reason, const QString& kind) {
    // Trimmed and without regard to case: " merma" against "Merma" compares as 0, so the reason is
    // left out.
    return reason.trimmed().compare(kind.trimmed(), Qt::CaseInsensitive) != 0;
}

HubRow movementRow(const StockMovement& movement) {
    const QString kind = movementTypeLabel(movement.type);
    QStringList parts{kind};
    if (movement.reason && reasonAddsToKind(adjustReasonLabel(*movement.reason), kind))
        parts << adjustReasonLabel(*movement.reason);
    parts << formatDateTime(movement.createdAt);
    addPart(parts, movement.warehouseName);
    addPart(parts, movement.lotCode, QStringLiteral("Lote "));
    addPart(parts, movement.serial, QStringLiteral("Serie "));
    // The same flag adds this word and, in the returned row, tints the whole card.
    if (movement.conflict)
        parts << QStringLiteral("Revisar");
    // Zero counts as an inflow. A quantity of 5 gets a "+" before its text and the primary colour;
    // -2 gets no added sign here and the error colour.
    const bool inflow = movement.qty >= 0;
    return {.title = movement.itemName,
            .subtitle = parts.join(QStringLiteral(" · ")),
            .trailing = (inflow ? QStringLiteral("+") : QString()) + wmsQty(movement.qty),
            .tone = inflow ? HubRow::Tone::primary : HubRow::Tone::error,
            .flagged = movement.conflict};
}

HubRow lotRow(const VeltoStore& store, const StockLot& lot, const DateTime& moment) {
    // The item may no longer be found in the store; the row then falls back to the bare item id as
    // its title.
    const CatalogItem* item = store.itemById(lot.itemId);
    // A lot without an expiry date is never expired, and one expiring exactly at the given moment
    // is not expired yet.
    const bool expired = lot.expiresAt && *lot.expiresAt < moment;
    const QString expiry = lot.expiresAt ? formatDayKey(*lot.expiresAt) : QString();
    return {.title = item != nullptr ? item->name : lot.itemId,
            .subtitle = QStringLiteral("Lote %1 · %2 u. · %3 %4")
                            .arg(lot.code, wmsQty(lot.qty),
                                 expired ? QStringLiteral("Caducado") : QStringLiteral("Caduca"), expiry),
            .trailingIcon = expired ? QStringLiteral("warning") : QStringLiteral("schedule"),
            .tone = expired ? HubRow::Tone::error : HubRow::Tone::tertiary};
}

HubRow batchRow(const ProductionBatch& batch) {
    // Date and produced quantity are always there; the lot code and the user are added when they
    // are known.
    QStringList parts{formatDateTime(batch.createdAt), shortQty(batch.actualQty) + QStringLiteral(" uds")};
    addPart(parts, batch.lotCode, QStringLiteral("Lote "));
    parts << batch.warehouseName;
    addPart(parts, batch.userName);
    return {.title = batch.finishedItemName,
            .subtitle = parts.join(QStringLiteral(" · ")),
            .trailing = money().format(batch.unitCost)};
}

} // namespace

// The members are built in their declaration order, which matters here: the list view is created
// over the model, so the model must come first.
HubListTab::HubListTab(VeltoStore& store, const QString& emptyText, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , header(new QWidget)
    , model(this)
    , list(hubListView(model, nullptr))
    , empty(new QLabel(emptyText))
    , stack(new QStackedLayout) {
    empty->setObjectName(QStringLiteral("hubEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setProperty("veltoRole", QStringLiteral("muted"));
    list->setObjectName(QStringLiteral("hubList"));
    stack->addWidget(list);
    stack->addWidget(empty);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(header);
    // The stretch gives the stack all the height that the header leaves free.
    layout->addLayout(stack, 1);
    // Hidden explicitly, so showing the tab does not bring up an empty header. A subclass that
    // fills it must make it visible again, as PrepareTab does.
    header->hide();
}

// Shares its name with QWidget::show() and hides it for calls made on a tab type; calls through a
// QWidget pointer still reach Qt's version.
void HubListTab::show(std::vector<HubRow> rows) {
    // Emptiness has to be read before the rows are moved into the model on the next step. The cast
    // gives both branches of the choice a common type.
    stack->setCurrentWidget(rows.empty() ? static_cast<QWidget*>(empty) : list);
    model.setRows(std::move(rows));
}

MovementsTab::MovementsTab(VeltoStore& store, QWidget* parent)
    : HubListTab(store, QStringLiteral("Aún no hay movimientos de almacén."), parent) {
    setObjectName(QStringLiteral("movementsTab"));
    // Called here and not in the base constructor, where refresh() is still pure virtual.
    refresh();
}

void MovementsTab::refresh() {
    std::vector<HubRow> rows;
    MovementQuery newest;
    newest.limit = shownMovements;
    for (const StockMovement& movement : store.stockMovements(newest))
        rows.push_back(movementRow(movement));
    show(std::move(rows));
}

ExpiryTab::ExpiryTab(VeltoStore& store, QWidget* parent)
    : HubListTab(store, QStringLiteral("No hay lotes por caducar pronto."), parent) {
    setObjectName(QStringLiteral("expiryTab"));
    refresh();
}

void ExpiryTab::refresh() {
    // Taken once, so that all rows of a refresh are judged expired or not against the same moment.
    const DateTime moment = now();
    std::vector<HubRow> rows;
    for (const StockLot& lot : store.expiringLots())
        rows.push_back(lotRow(store, lot, moment));
    show(std::move(rows));
}

PrepareTab::PrepareTab(VeltoStore& store, QWidget* parent)
    : HubListTab(store, QStringLiteral("Aún no hay lotes preparados."), parent)
    , prepare(new QPushButton(QStringLiteral("Preparar lote")))
    , notAllowed(new QLabel(QStringLiteral("Sólo almacén o administrador pueden registrar producción."))) {
    setObjectName(QStringLiteral("prepareTab"));
    prepare->setObjectName(QStringLiteral("prepareBatch"));
    prepare->setProperty("veltoRole", QStringLiteral("filled"));
    prepare->setIcon(materialIcon(QStringLiteral("soup_kitchen"), Qt::white));
    // Keeps Enter inside a dialog from pressing this button by default.
    prepare->setAutoDefault(false);
    connect(prepare, &QPushButton::clicked, this, &PrepareTab::prepareRequested);
    notAllowed->setObjectName(QStringLiteral("prepareNotAllowed"));
    notAllowed->setWordWrap(true);
    notAllowed->setProperty("veltoRole", QStringLiteral("muted"));
    auto* heading = new QLabel(QStringLiteral("Últimas preparaciones"));
    heading->setProperty("veltoRole", QStringLiteral("sectionTitle"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(16, 4, 16, 4);
    column->setSpacing(12);
    column->addWidget(prepare, 0, Qt::AlignLeft);
    column->addWidget(notAllowed);
    column->addWidget(heading);
    // Undoes the hide() of the base constructor, now that the header has content.
    header->setVisible(true);
    refresh();
}

void PrepareTab::refresh() {
    // Read again on every refresh, so a change of rights swaps the button and the notice at the
    // next one; exactly one of them is switched on.
    const bool allowed = store.canManageWarehouse();
    prepare->setVisible(allowed);
    notAllowed->setVisible(!allowed);
    std::vector<HubRow> rows;
    for (const ProductionBatch& batch : store.operationalProductionBatches()) {
        // Stops after the first 30 batches in the store's order; nothing is sorted here, so that
        // order decides which ones are seen. std::ssize keeps the comparison signed.
        if (std::ssize(rows) == shownBatches)
            break;
        rows.push_back(batchRow(batch));
    }
    show(std::move(rows));
}

} // namespace velto
