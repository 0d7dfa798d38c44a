/*
 * Serves purchase orders to a view as a flat, read-only list, one per row, with the texts, icon
 * and id of a row each under a role of its own.
 */
#include "features/compras/purchase_orders_model.h"

#include "features/compras/compras_row_delegate.h"
#include "features/compras/purchase_texts.h"

namespace velto {

// Replaces the whole list; the swap lies between the reset calls so that views drop their old
// indexes.
void PurchaseOrdersModel::setOrders(std::vector<PurchaseOrder> shown) {
    beginResetModel();
    orders = std::move(shown);
    endResetModel();
}

int PurchaseOrdersModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(orders.size());
}

QVariant PurchaseOrdersModel::data(const QModelIndex& index, int role) const {
    // Rejects a row past the end before orderAt() is called.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PurchaseOrder& order = orderAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return order.supplierName;
    case comprasSubtitleRole:
        return orderCardSubtitle(order);
    case comprasTrailingRole:
        return orderCardAmount(order);
    case comprasIconRole:
        return QStringLiteral("receipt_long");
    case comprasIdRole:
        return order.id;
    default:
        return {};
    }
}

} // namespace velto
