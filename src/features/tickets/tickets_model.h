#pragma once

#include "features/tickets/ticket_row.h"

#include <QAbstractListModel>
#include <vector>

namespace velto {

class VeltoStore;

// The sales the tickets list shows: positions in the store's sales list, read from the store when a
// row comes into view.
class TicketsModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TicketsModel(const VeltoStore& store, QObject* parent = nullptr);

    // The positions to show, in the store's order.
    void setShown(std::vector<int> positions);
    // The rows show the store as it is now; the positions have not moved.
    void refreshShown();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const Sale& saleAt(int row) const;
    TicketRow rowAt(int row) const { return TicketRow::of(saleAt(row)); }

private:
    const VeltoStore& store;
    std::vector<int> shown;
};

} // namespace velto
