#pragma once

#include "domain/models/purchasing/purchase_order.h"

#include <QAbstractListModel>
#include <vector>

namespace velto {

// The orders of the history list, one row each; the row texts are made as a row is shown.
class PurchaseOrdersModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setOrders(std::vector<PurchaseOrder> orders);
    const PurchaseOrder& orderAt(int row) const { return orders.at(static_cast<size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<PurchaseOrder> orders;
};

} // namespace velto
