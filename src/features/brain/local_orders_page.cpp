/*
 * Shows the store's local sales orders as tiles without actions, or a hint in their place when
 * there are none. The constructor lays out both the hint and the list once; refresh() then refills
 * the list from the store and shows one of the two, first at construction and later on the store's
 * change signal. The text functions work from the order alone, so they can be called without a
 * page.
 */
#include "features/brain/local_orders_page.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/brain/brain_labels.h"
#include "features/brain/tinted_box.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace velto {

namespace {

// The tile's object name carries the order's id and its "highlighted" property repeats the tint,
// so a single tile can be found and its state read without looking at colours.
QWidget* orderTile(const LocalSalesOrder& order, bool highlighted, QWidget* parent) {
    auto* tile = new TintedBox(
        highlighted ? TintedBox::Tint::primaryContainer : TintedBox::Tint::surfaceHighest, 16, parent);
    tile->setObjectName(QStringLiteral("localOrder-") + order.id);
    tile->setProperty("highlighted", highlighted);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new QLabel(localOrderTitle(order), tile);
    title->setObjectName(QStringLiteral("localOrderTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    title->setWordWrap(true);
    texts->addWidget(title);
    auto* subtitle = new QLabel(localOrderSubtitle(order), tile);
    subtitle->setObjectName(QStringLiteral("localOrderSubtitle"));
    subtitle->setProperty("veltoRole", QStringLiteral("muted"));
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    auto* time = new QLabel(localOrderTime(order), tile);
    time->setObjectName(QStringLiteral("localOrderTime"));
    time->setProperty("veltoRole", QStringLiteral("muted"));
    row->addWidget(time, 0, Qt::AlignTop);
    return tile;
}

} // namespace

// Lines are joined in the order they have in the sales order; an order without lines gives an
// empty title.
QString localOrderTitle(const LocalSalesOrder& order) {
    QStringList lines;
    for (const QuoteLine& line : order.lines) {
        // The fraction is cut, not rounded, so 2.9 reads "2×" and 0.5 reads "0×". NaN and infinity
        // have no whole part to print and count as 0.
        const double whole = std::isfinite(line.qty) ? std::trunc(line.qty) : 0;
        lines.append(QString::number(whole, 'f', 0) + QStringLiteral("× ") + line.name);
    }
    return lines.join(QStringLiteral(", "));
}

QString localOrderSubtitle(const LocalSalesOrder& order) {
    return localOrderStatusLabel(order.status) + QStringLiteral(" · ") + money().format(order.total) +
           QStringLiteral(" · ") +
           (order.reservesInventory ? QStringLiteral("Con reserva")
                                    : QStringLiteral("Sin reserva de inventario"));
}

QString localOrderTime(const LocalSalesOrder& order) {
    return formatDateTime(order.createdAt.toLocal());
}

// The highlighted id is fixed for the page's life. An id that matches no order tints nothing, and
// the page still lists the rest.
LocalOrdersPage::LocalOrdersPage(VeltoStore& store, std::optional<QString> highlightedOrderId,
                                 QWidget* parent)
    : QWidget(parent)
    , store(store)
    , highlighted(std::move(highlightedOrderId)) {
    setObjectName(QStringLiteral("localOrdersPage"));
    setWindowTitle(QStringLiteral("Pedidos locales"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(0);
    empty = new QLabel(QStringLiteral("Aún no hay pedidos. Velto puede proponerlos; no reservan inventario."),
                       content);
    empty->setObjectName(QStringLiteral("localOrdersEmpty"));
    empty->setProperty("veltoRole", QStringLiteral("muted"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    column->addWidget(empty, 1);
    // The rows sit in a widget of their own so that one call hides or shows them all against the
    // hint.
    list = new QWidget(content);
    list->setObjectName(QStringLiteral("localOrdersList"));
    rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    column->addWidget(list, 1);
    scrollPageOver(*this, content);
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

void LocalOrdersPage::refresh() {
    // takeAt() only hands the item over, so both the tile and its layout item are deleted here.
    // The trailing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The tiles follow the store's order; nothing is sorted here.
    const std::vector<LocalSalesOrder>& orders = store.lists().localSalesOrders;
    empty->setVisible(orders.empty());
    list->setVisible(!orders.empty());
    for (const LocalSalesOrder& order : orders)
        rows->addWidget(orderTile(order, highlighted && order.id == *highlighted, list));
    // Added after the tiles, the stretch takes the spare height and keeps a short list at the top.
    rows->addStretch(1);
}

} // namespace velto
