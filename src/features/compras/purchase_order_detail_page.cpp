/*
 * Shows one purchase order with its lines and receipts, and carries the actions on it. The page
 * keeps the order's id, not the order: refresh() and each action look it up in the store again,
 * and an order that is gone ends them quietly. Actions write to the store or open another page;
 * the store's changed signal then leads back to refresh(), which rebuilds the body and decides
 * which buttons show. openPurchaseOrderDetail() pushes the page and puts two of its buttons in the
 * pushed page's bar.
 */
#include "features/compras/purchase_order_detail_page.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/compras/compras_form.h"
#include "features/compras/order_lookup.h"
#include "features/compras/purchase_plan_editor_page.h"
#include "features/compras/purchase_texts.h"
#include "features/compras/receive_purchase_page.h"
#include "theme/material_icons.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/failure_text.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_button.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"
#include "widgets/scroll_page.h"
#include "widgets/settlement.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"

#include <QCoro/QCoroSignal>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

// Two lines of text: progress, then the unit cost in the order's currency. Only a line with a
// purchase unit also gets its inventory quantities; with baseQty 24 and receivedBaseQty 10 it
// reads 24 with 14 pending.
QString orderLineSubtitle(const PurchaseLine& line, const PurchaseOrder& order, const UnitLabels& labels) {
    QString first = lineProgressText(line, labels);
    if (line.purchaseUnit) {
        // An excess receipt must not show as negative: 24 ordered and 30 received gives -6, shown
        // as 0. std::clamp needs its lower bound not above the upper, so baseQty must not be
        // negative.
        const double basePending = std::clamp(line.baseQty - line.receivedBaseQty, 0.0, line.baseQty);
        first += QStringLiteral(" · Inventario ") + comprasQuantity(line.baseQty) +
                 QStringLiteral(" (pend. ") + comprasQuantity(basePending) + u')';
    }
    return first + u'\n' + orderCurrencyCode(order) + u' ' + money().format(line.unitCost) +
           eachUnitText(line, labels);
}

// Absent or empty names are left out, so no separator stands without text. The line count is added
// in every case, which keeps the subtitle from being empty.
QString receiptCardSubtitle(const Purchase& receipt) {
    QStringList parts;
    for (const std::optional<QString>& part :
         {receipt.receivedByUserName, receipt.warehouseName, receipt.locationName}) {
        if (part && !part->isEmpty())
            parts.append(*part);
    }
    parts.append(linesText(static_cast<qint64>(receipt.lines.size())));
    if (receipt.allowOverage)
        parts.append(QStringLiteral("Con excedente autorizado"));
    return parts.join(QStringLiteral(" · "));
}

QLabel* detailHeading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    heading->setContentsMargins(0, 8, 0, 0);
    return heading;
}

} // namespace

PurchaseOrderDetailPage::PurchaseOrderDetailPage(VeltoStore& store, QString orderId, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , id(std::move(orderId))
    , body(new QWidget) {
    setObjectName(QStringLiteral("purchaseOrderDetail"));
    column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    scrollPageOver(*this, body);

    markSent = new QPushButton(QStringLiteral("Marcar enviada"), this);
    markSent->setObjectName(QStringLiteral("orderMarkSent"));
    markSent->setProperty("veltoRole", QStringLiteral("text"));
    markSent->setAutoDefault(false);
    // The returned task is dropped here. A QCoro task starts at once and runs on without its
    // handle, so the method itself must cope with the page closing meanwhile.
    connect(markSent, &QPushButton::clicked, this, [this] { markAsSent(); });
    menu = new IconButton(QStringLiteral("more_vert"), QStringLiteral("Más acciones"), this);
    menu->setObjectName(QStringLiteral("orderMenu"));
    auto* actions = new QMenu(menu);
    actions->setObjectName(QStringLiteral("orderMenuActions"));
    // The order and its plan are looked up at the click, and nothing opens if either is gone. The
    // lambda writes this->store because plain store would name the constructor's parameter, which
    // it does not capture.
    viewPlan = actions->addAction(QStringLiteral("Ver preparación"), this, [this] {
        const std::optional<PurchaseOrder> order = storedPurchaseOrder(this->store, id);
        if (!order || !order->purchasePlanId)
            return;
        if (const PurchasePlan* plan = this->store.purchasePlanById(*order->purchasePlanId))
            openPurchasePlanEditor(*this, this->store, *plan, false);
    });
    actions->addAction(QStringLiteral("Cancelar orden"), this, [this] { cancelOrder(); });
    menu->setMenu(actions);
    menu->setPopupMode(QToolButton::InstantPopup);

    receive = new FloatingButton(QStringLiteral("inventory_2"), QStringLiteral("Recibir mercancía"), this);
    receive->setObjectName(QStringLiteral("orderReceive"));
    receive->setAutoDefault(false);
    connect(receive, &QPushButton::clicked, this, [this] { receiveGoods(); });

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // Must come after the buttons and the menu action exist, since refresh() sets their
    // visibility. It also sets the window title that openPurchaseOrderDetail() reads right after
    // construction.
    refresh();
}

void PurchaseOrderDetailPage::refresh() {
    // takeAt() gives up the layout item but does not delete the widget it holds, so both are
    // deleted, the widget first because it is reached through the item. The closing stretch has no
    // widget, and deleting null does nothing.
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::optional<PurchaseOrder> order = storedPurchaseOrder(store, id);
    const bool admin = isSignedInAdmin(store);
    setWindowTitle(order ? QStringLiteral("Detalle de orden") : QStringLiteral("Orden de compra"));
    // Testing order first keeps the later terms from reading an empty optional. For an
    // administrator a draft shows this button and the menu, while a cancelled or received order
    // shows neither.
    markSent->setVisible(order && admin && order->status == PurchaseOrderStatus::draft);
    menu->setVisible(order && admin && order->status != PurchaseOrderStatus::cancelled &&
                     order->status != PurchaseOrderStatus::received);
    // No administrator test is needed here, because the action sits in a menu that only
    // administrators see.
    viewPlan->setVisible(order && order->purchasePlanId.has_value());
    receive->setVisible(order && order->canReceive());
    // The buttons are already hidden by now, as each condition above includes the order, so only
    // the notice remains.
    if (!order) {
        auto* gone = new QLabel(QStringLiteral("Esta orden ya no está disponible."), body);
        gone->setObjectName(QStringLiteral("orderGone"));
        gone->setAlignment(Qt::AlignCenter);
        gone->setProperty("veltoRole", QStringLiteral("muted"));
        column->addWidget(gone, 1);
        return;
    }
    fillBody(*order);
}

// Appends to the column without clearing it, so refresh() has to empty it first. The widgets are
// children of body and last until the next refresh.
void PurchaseOrderDetailPage::fillBody(const PurchaseOrder& order) {
    auto* supplier = new QLabel(order.supplierName, body);
    supplier->setObjectName(QStringLiteral("orderSupplier"));
    supplier->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    supplier->setWordWrap(true);
    column->addWidget(supplier);
    auto* headline = new QLabel(orderHeadline(order), body);
    headline->setObjectName(QStringLiteral("orderHeadline"));
    headline->setProperty("veltoRole", QStringLiteral("muted"));
    headline->setWordWrap(true);
    column->addWidget(headline);

    auto* chips = new QWidget(body);
    chips->setObjectName(QStringLiteral("orderChips"));
    auto* flow = new FlowLayout(8, Qt::AlignLeft, chips);
    flow->setContentsMargins(0, 4, 0, 4);
    // Added up from each line's own pendingQty(), not from the two totals; the chip's flag is set
    // only while the sum is above 0.
    double pending = 0;
    for (const PurchaseLine& line : order.lines)
        pending += line.pendingQty();
    flow->addWidget(
        new ComprasChip(QStringLiteral("Pedido ") + comprasQuantity(order.orderedQty()), false, chips));
    flow->addWidget(new ComprasChip(QStringLiteral("Recibido ") + comprasQuantity(order.receivedQtyTotal()),
                                    false, chips));
    flow->addWidget(
        new ComprasChip(QStringLiteral("Pendiente ") + comprasQuantity(pending), pending > 0, chips));
    flow->addWidget(new ComprasChip(QStringLiteral("Total ") + orderCardAmount(order), false, chips));
    column->addWidget(chips);

    column->addWidget(detailHeading(QStringLiteral("Artículos"), body));
    const UnitLabels& labels = store.state().unitLabels;
    for (const PurchaseLine& line : order.lines) {
        // The amount covers the line's whole quantity, whatever has arrived: 2 at 150 comes to
        // 300.
        QFrame* card = comprasInfoCard(
            line.name, orderLineSubtitle(line, order, labels),
            orderCurrencyCode(order) + u' ' + money().format(line.qty * line.unitCost), QString(), body);
        card->setObjectName(QStringLiteral("orderLine"));
        column->addWidget(card);
    }

    column->addWidget(detailHeading(QStringLiteral("Recepciones"), body));
    const std::vector<Purchase> receipts = store.purchasesForOrder(id);
    if (receipts.empty()) {
        QFrame* none =
            comprasInfoCard(QStringLiteral("Aún no hay recepciones"),
                            QStringLiteral("La orden no cambia existencias hasta que registres mercancía."),
                            QString(), QStringLiteral("info"), body);
        none->setObjectName(QStringLiteral("orderNoReceipts"));
        column->addWidget(none);
    }
    for (const Purchase& receipt : receipts) {
        // The receipt's total is in the order's currency.
        const QString total = order.currency == MoneyCurrency::usd
                                  ? QStringLiteral("USD ") + money().format(receipt.total)
                                  : money().format(receipt.total);
        QFrame* card = comprasInfoCard(formatDateTime(receipt.createdAt), receiptCardSubtitle(receipt), total,
                                       QString(), body);
        card->setObjectName(QStringLiteral("orderReceipt"));
        column->addWidget(card);
    }
    // Takes up the spare height, so that a short order stays at the top.
    column->addStretch(1);
}

// Nothing is awaited, so this runs to its end within the call; co_return is what makes it a
// coroutine. A failure thrown by the store becomes a message.
QCoro::Task<> PurchaseOrderDetailPage::markAsSent() {
    const QPointer<QWidget> shown(this);
    std::optional<PurchaseOrder> order = storedPurchaseOrder(store, id);
    if (!order)
        co_return;
    try {
        store.markPurchaseOrderSent(*order);
    } catch (const std::exception& failure) {
        showMessage(this, failureText(failure));
        co_return;
    }
    if (stillShown(shown))
        showMessage(this, QStringLiteral("Orden marcada como enviada."));
}

QCoro::Task<> PurchaseOrderDetailPage::cancelOrder() {
    const QPointer<QWidget> shown(this);
    auto* text =
        new QLabel(QStringLiteral("¿Cancelar esta orden? No se podrá recibir mercancía contra ella."));
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    // The dialog may be deleted while the answer is awaited; the QPointer then turns null, which
    // is tested before deleteLater().
    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(this, QStringLiteral("Cancelar orden"), text);
    dialog->setObjectName(QStringLiteral("cancelOrderQuestion"));
    dialog->addAction(QStringLiteral("No"), dialogCancelled);
    dialog->addAction(QStringLiteral("Sí, cancelar"), dialogConfirmed, true);
    const std::optional<int> answer = co_await dialog->ask();
    if (dialog != nullptr)
        dialog->deleteLater();
    // A question closed without an answer yields an empty optional, which differs from
    // dialogConfirmed and so counts as a no. The page must still be there before store and id, its
    // members, are used again.
    if (answer != dialogConfirmed || !stillShown(shown))
        co_return;
    // Looked up only after the answer, since the order may have changed or gone while the question
    // was open.
    std::optional<PurchaseOrder> order = storedPurchaseOrder(store, id);
    if (!order)
        co_return;
    try {
        store.cancelPurchaseOrder(*order);
    } catch (const std::exception& failure) {
        showMessage(this, failureText(failure));
        co_return;
    }
    if (!stillShown(shown))
        co_return;
    // Only a page lying directly in a PushedPage closes itself; with another parent the cast gives
    // null and it stays.
    if (auto* pushed = qobject_cast<PushedPage*>(parentWidget()))
        pushed->dismiss();
}

QCoro::Task<> PurchaseOrderDetailPage::receiveGoods() {
    const QPointer<QWidget> shown(this);
    const std::optional<PurchaseOrder> order = storedPurchaseOrder(store, id);
    if (!order)
        co_return;
    // The order is a local copy kept in the coroutine's frame, so the reference passed on stays
    // valid through the wait. An empty result brings no message.
    const std::optional<Purchase> receipt = co_await openReceivePurchase(*this, store, *order);
    if (receipt && stillShown(shown))
        showMessage(this, QStringLiteral("Recepción registrada."));
}

// Without a navigator around from, it completes at once and creates no page. The id is taken by
// value, so the coroutine owns it.
QCoro::Task<> openPurchaseOrderDetail(QWidget& from, VeltoStore& store, QString orderId) {
    PageNavigator* navigator = PageNavigator::of(&from);
    if (navigator == nullptr)
        co_return;
    auto* page = new PurchaseOrderDetailPage(store, std::move(orderId));
    const QPointer<PushedPage> pushed = navigator->push(page, page->windowTitle());
    // The page keeps its pointers to both buttons, and refresh() goes on showing and hiding them
    // in the bar.
    pushed->addBarAction(page->markSentButton());
    pushed->addBarAction(page->menuButton());
    // Lives in the coroutine's frame and passes the destroyed signal on, so the awaited sender
    // outlasts the pushed page.
    Settlement closed;
    QObject::connect(pushed, &QObject::destroyed, &closed, &Settlement::settled);
    co_await qCoro(&closed, &Settlement::settled);
}

} // namespace velto
