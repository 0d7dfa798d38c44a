/*
 * Shows the store's warehouses as a column of cards, each with a foldable list of its locations,
 * and lets a signed-in administrator add to both. refresh() throws the cards away and builds new
 * ones from the store through warehouseCard(), so what must outlast a redraw lives in the tab
 * itself: the set of opened warehouse ids. The two add coroutines wait for a dialog, check that
 * the tab is still there and then write to the store. They do not redraw anything themselves; the
 * page holding the tab calls refresh() when the store changes.
 */
#include "features/wms/warehouses_tab.h"

#include "core/blank_text.h"
#include "core/count_text.h"
#include "core/ids.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/wms/wms_dialogs.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/scroll_page.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// `first` becomes the default mark, so the caller must pass true just for a warehouse saved into
// an empty list.
Warehouse newWarehouseNamed(const QString& name, bool first) {
    Warehouse warehouse;
    warehouse.id = QStringLiteral("wh_") + newUuid();
    warehouse.name = name;
    warehouse.active = true;
    warehouse.isDefault = first;
    return warehouse;
}

// Zone and aisle go through trimmedOrNone() here, but the name is stored as given, so callers trim
// it and turn away an empty one first.
WarehouseLocation newLocation(const QString& warehouseId, const QString& name, const QString& zone,
                              const QString& aisle, bool isDefault) {
    WarehouseLocation location;
    location.id = QStringLiteral("loc_") + newUuid();
    location.warehouseId = warehouseId;
    location.name = name;
    location.zone = trimmedOrNone(zone);
    location.aisle = trimmedOrNone(aisle);
    location.active = true;
    location.isDefault = isDefault;
    return location;
}

// The marks come first and the count is always added, so the line is never empty. A default,
// active warehouse gives two parts with one " · " between them; a default, inactive one gives
// three.
QString warehouseSubtitle(const VeltoStore& store, const Warehouse& warehouse) {
    QStringList parts;
    if (warehouse.isDefault)
        parts << QStringLiteral("Predeterminada");
    if (!warehouse.active)
        parts << QStringLiteral("Inactiva");
    parts << countText(static_cast<qint64>(store.locationsOf(warehouse.id).size()), u"ubicación",
                       u"ubicaciones");
    return parts.join(QStringLiteral(" · "));
}

// Returned without a parent; the layout it is added to gives it one and with it an owner.
QWidget* locationRow(const WarehouseLocation& location) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("location_") + location.id);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(0);
    auto* path = new QLabel(location.pathLabel());
    path->setObjectName(QStringLiteral("locationPath"));
    column->addWidget(path);
    if (location.isDefault) {
        auto* mark = new QLabel(QStringLiteral("Predeterminada"));
        mark->setProperty("veltoRole", QStringLiteral("muted"));
        column->addWidget(mark);
    }
    return row;
}

} // namespace

WarehousesTab::WarehousesTab(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , newWarehouse(new QPushButton(QStringLiteral("Nueva bodega")))
    , cards(new QVBoxLayout) {
    setObjectName(QStringLiteral("warehousesTab"));
    newWarehouse->setObjectName(QStringLiteral("newWarehouse"));
    newWarehouse->setProperty("veltoRole", QStringLiteral("text"));
    newWarehouse->setAutoDefault(false);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on to its end
    // without anyone awaiting it.
    connect(newWarehouse, &QPushButton::clicked, this, [this] { addWarehouse(); });
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(8);
    column->addWidget(newWarehouse, 0, Qt::AlignLeft);
    cards->setSpacing(8);
    column->addLayout(cards);
    // Takes up the spare height, so that a few cards stay at the top instead of spreading out.
    column->addStretch(1);
    scrollPageOver(*this, content);
    refresh();
}

// Rebuilds everything instead of comparing. The administrator check and the icon colour are read
// anew each time, so a change of user or theme shows after the next call.
void WarehousesTab::refresh() {
    const bool admin = isSignedInAdmin(store);
    newWarehouse->setVisible(admin);
    newWarehouse->setIcon(materialIcon(QStringLiteral("add"), VeltoTheme::of(this).colors.primary));
    // takeAt() hands over the layout item but frees neither it nor its widget, so both are
    // released here. The loop ends when the layout is empty and takeAt() gives null.
    while (QLayoutItem* item = cards->takeAt(0)) {
        if (QWidget* card = item->widget()) {
            // deleteLater() leaves the card alive until the event loop runs again, which matters
            // if one of its own buttons led to this refresh. Hiding it keeps it from showing over
            // the new cards until then.
            card->hide();
            card->deleteLater();
        }
        delete item;
    }
    for (const Warehouse& warehouse : store.lists().warehouses)
        cards->addWidget(warehouseCard(warehouse, admin));
}

QWidget* WarehousesTab::warehouseCard(const Warehouse& warehouse, bool admin) {
    const VeltoTheme& theme = VeltoTheme::of(this);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("warehouse_") + warehouse.id);
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 10, 8, 10);
    column->setSpacing(4);

    auto* head = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(warehouse.name);
    title->setObjectName(QStringLiteral("warehouseName"));
    title->setStyleSheet(QStringLiteral("font-weight: 800;"));
    auto* subtitle = new QLabel(warehouseSubtitle(store, warehouse));
    subtitle->setObjectName(QStringLiteral("warehouseSubtitle"));
    subtitle->setProperty("veltoRole", QStringLiteral("muted"));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    head->addLayout(texts, 1);
    auto* toggle = new QToolButton;
    toggle->setObjectName(QStringLiteral("warehouseExpand"));
    toggle->setAutoRaise(true);
    toggle->setCheckable(true);
    toggle->setAccessibleName(QStringLiteral("Ubicaciones de ") + warehouse.name);
    head->addWidget(toggle);
    column->addLayout(head);

    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("warehouseLocations"));
    auto* rows = new QVBoxLayout(details);
    rows->setContentsMargins(0, 4, 0, 0);
    rows->setSpacing(2);
    for (const WarehouseLocation& location : store.locationsOf(warehouse.id))
        rows->addWidget(locationRow(location));
    if (admin) {
        auto* add = new QPushButton(materialIcon(QStringLiteral("add_location_alt"), theme.colors.primary),
                                    QStringLiteral("Agregar ubicación"));
        add->setObjectName(QStringLiteral("addLocation"));
        add->setProperty("veltoRole", QStringLiteral("text"));
        add->setAutoDefault(false);
        // The id is copied because the click comes long after this call, when the reference to the
        // warehouse may no longer hold.
        connect(add, &QPushButton::clicked, this, [this, id = warehouse.id] { addLocation(id); });
        rows->addWidget(add, 0, Qt::AlignLeft);
    }
    column->addWidget(details);

    // Serves both the first display and later clicks, keeping three things in step: the visible
    // rows, the arrow and the id in `expanded`, from which the next refresh restores the card.
    const auto showOpen = [this, toggle, details, id = warehouse.id, theme = &theme](bool open) {
        details->setVisible(open);
        toggle->setIcon(materialIcon(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                     theme->colors.onSurfaceVariant));
        if (open)
            expanded.insert(id);
        else
            expanded.remove(id);
    };
    // A new button is unchecked, and setChecked(false) on it emits nothing. The state is therefore
    // applied by a direct call, without which a closed card would show its locations; connecting
    // afterwards avoids running it twice for an open one.
    toggle->setChecked(expanded.contains(warehouse.id));
    showOpen(toggle->isChecked());
    connect(toggle, &QToolButton::toggled, card, showOpen);
    return card;
}

QCoro::Task<> WarehousesTab::addWarehouse() {
    // The tab can be destroyed while the dialog is open, as the coroutine is then suspended. The
    // guard has to be tested before any member, `store` included, is used again.
    const QPointer<QWidget> self(this);
    const QString title = QStringLiteral("Nueva bodega");
    const QStringList labels{QStringLiteral("Nombre")};
    const std::optional<QStringList> answer = co_await askTexts(this, title, labels);
    if (!self || !answer)
        co_return;
    const QString name = answer->at(0).trimmed();
    if (name.isEmpty())
        co_return;
    try {
        // Whether this is the first warehouse is asked after the dialog, so it reflects the list
        // at the moment of saving: empty gives a default warehouse, one or more gives an ordinary
        // one.
        const Warehouse warehouse = newWarehouseNamed(name, store.lists().warehouses.empty());
        store.saveWarehouse(warehouse);
        // Gives the new warehouse a default location from the start. It follows the warehouse it
        // points to, and an exception from the first save skips it.
        store.saveWarehouseLocation(newLocation(warehouse.id, QStringLiteral("General"), {}, {}, true));
    } catch (const std::exception&) {
        // Only administrators see the action, as the store demands; a refusal ends it quietly.
    }
}

// The id is taken by value so that the coroutine keeps its own copy while suspended; a reference
// could outlive the lambda's string.
QCoro::Task<> WarehousesTab::addLocation(QString warehouseId) {
    const QPointer<QWidget> self(this);
    const QString title = QStringLiteral("Nueva ubicación");
    const QStringList labels{QStringLiteral("Nombre"), QStringLiteral("Zona"), QStringLiteral("Pasillo")};
    const std::optional<QStringList> answer = co_await askTexts(this, title, labels);
    if (!self || !answer)
        co_return;
    const QString name = answer->at(0).trimmed();
    if (name.isEmpty())
        co_return;
    try {
        // The answers follow the order of `labels`: 0 is the name, 1 the zone, 2 the aisle. Just
        // the name is required. The location is never made the default here.
        store.saveWarehouseLocation(newLocation(warehouseId, name, answer->at(1), answer->at(2), false));
    } catch (const std::exception&) {
        // As for a new warehouse.
    }
}

} // namespace velto
