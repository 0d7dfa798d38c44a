/*
 * Lists the store's goods receipts and keeps the list in step with the store. The constructor
 * wires the views and fills them once; after that, each change of the store reaches refresh()
 * through refreshWhenShown, and refresh() builds the rows anew. A row carries its texts, icon and
 * order id in the roles from compras_row_delegate.h, and a click or activation reads the order id
 * back from there.
 */
#include "features/compras/compras_page.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/compras/compras_row_delegate.h"
#include "features/compras/purchase_entry_dialog.h"
#include "features/compras/purchase_order_detail_page.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/floating_cover.h"
#include "widgets/shown_refresh.h"

#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QStringList>
#include <QVBoxLayout>

namespace velto {

namespace {

// Only the parts that exist are joined, so a missing user or warehouse leaves no doubled
// separator: a receipt with just a date and an order reads as the date, " · " and "Desde orden".
QString receiptSubtitle(const Purchase& receipt) {
    QStringList parts{formatDateTime(receipt.createdAt)};
    if (receipt.receivedByUserName && !receipt.receivedByUserName->isEmpty())
        parts.append(*receipt.receivedByUserName);
    if (receipt.warehouseName && !receipt.warehouseName->isEmpty())
        parts.append(*receipt.warehouseName);
    if (receipt.purchaseOrderId)
        parts.append(QStringLiteral("Desde orden"));
    return parts.join(QStringLiteral(" · "));
}

} // namespace

ComprasPage::ComprasPage(VeltoStore& store, bool, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , list(new ComprasListView(QStringLiteral("receiptsList"), this))
    , rows(new QStandardItemModel(this))
    , empty(new QLabel(QStringLiteral("Sin compras. Registra una entrada de mercancía."), this)) {
    setObjectName(QStringLiteral("comprasPage"));
    setWindowTitle(QStringLiteral("Entradas"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 0);
    list->setModel(rows);
    keepEndClearOfFloats(*list);
    column->addWidget(list, 1);
    empty->setObjectName(QStringLiteral("receiptsEmpty"));
    empty->setProperty("veltoRole", QStringLiteral("muted"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    column->addWidget(empty, 1);
    // A receipt made without an order carries an empty id, so choosing its row does nothing.
    const auto open = [this](const QModelIndex& index) {
        if (const QString orderId = index.data(comprasIdRole).toString(); !orderId.isEmpty())
            openPurchaseOrderDetail(*this, this->store, orderId);
    };
    connect(list, &QListView::clicked, this, open);
    connect(list, &QListView::activated, this, open);
    auto* entry = new FloatingButton(QStringLiteral("add"), QStringLiteral("Entrada"), this);
    entry->setObjectName(QStringLiteral("newPurchaseEntry"));
    // Keeps the Enter key from pressing this button when the page lies inside a dialog.
    entry->setAutoDefault(false);
    connect(entry, &QPushButton::clicked, this, [this] { openPurchaseEntry(*this, this->store); });
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

void ComprasPage::refresh() {
    // Drops every row, and the selection and all model indexes taken before with them. The new
    // rows follow the order of the store's list, as nothing is sorted here.
    rows->clear();
    for (const Purchase& receipt : store.lists().purchases) {
        auto* row = new QStandardItem(receipt.supplierName);
        row->setData(receiptSubtitle(receipt), comprasSubtitleRole);
        row->setData(money().format(receipt.total), comprasTrailingRole);
        row->setData(QStringLiteral("inventory"), comprasIconRole);
        row->setData(receipt.purchaseOrderId.value_or(QString()), comprasIdRole);
        row->setToolTip(receipt.purchaseOrderId ? QStringLiteral("Abrir la orden") : QString());
        rows->appendRow(row);
    }
    // The list and the empty note share the same place in the column, so exactly one of them is
    // visible after a refresh.
    const bool none = rows->rowCount() == 0;
    empty->setVisible(none);
    list->setVisible(!none);
}

} // namespace velto
