#pragma once

#include <QAbstractListModel>
#include <vector>

namespace velto {

class HeldCart;
class VeltoStore;

// What one row of the held carts list reads.
struct HeldCartRow {
    QString id;
    // 1 for the newest.
    int position = 0;
    bool kioskOrder = false;
    QString title;
    // "Pedido de kiosco · " for a kiosk order, the number of articles and the time it was parked.
    QString subtitle;
    // "Abrir" for a parked ticket, "Atender" for a kiosk order.
    QString action;
};

HeldCartRow heldCartRow(const HeldCart& held, int position);

// The held carts, newest first, read again at every change of the store.
class HeldCartsModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit HeldCartsModel(const VeltoStore& store, QObject* parent = nullptr);

    void refresh();
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const HeldCartRow& rowAt(int row) const { return rows[static_cast<std::size_t>(row)]; }

private:
    const VeltoStore& store;
    std::vector<HeldCartRow> rows;
};

} // namespace velto
