/*
 * Maps list rows to positions in the store's sales and reads each sale on demand, so no sale is
 * copied into the model.
 */
#include "features/tickets/tickets_model.h"

#include "data/store/velto_store.h"

namespace velto {

TicketsModel::TicketsModel(const VeltoStore& store, QObject* parent)
    : QAbstractListModel(parent)
    , store(store) {}

void TicketsModel::setShown(std::vector<int> positions) {
    // A reset makes views drop their selection and current row, which refreshShown avoids.
    beginResetModel();
    shown = std::move(positions);
    endResetModel();
}

void TicketsModel::refreshShown() {
    // With no rows the last index would be row -1, which is not valid.
    if (!shown.empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

int TicketsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown.size());
}

QVariant TicketsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return rowAt(index.row()).title;
    return {};
}

const Sale& TicketsModel::saleAt(int row) const {
    // With positions 2 and 5 shown, row 1 reads the store's sale at 5.
    return store.lists().sales.at(static_cast<std::size_t>(shown.at(static_cast<std::size_t>(row))));
}

} // namespace velto
