#pragma once

#include <QAbstractListModel>
#include <optional>
#include <vector>

namespace velto {

class VeltoStore;

// What one ticket line reads.
struct TicketLineRow {
    QString name;
    QString price;
    // Outside the kiosk, bold when the price does not come from the base price.
    bool specialPrice = false;
    // The unit price in the ticket currency, when the line is priced in the other one.
    std::optional<QString> equivalent;
    QString qty;
    bool serial = false;
};

// The open ticket's lines as the pane shows them, read again at every change of the store.
class TicketLinesModel : public QAbstractListModel {
    Q_OBJECT

public:
    TicketLinesModel(const VeltoStore& store, bool kiosk, QObject* parent = nullptr);

    void refresh();
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const TicketLineRow& rowAt(int row) const { return rows[static_cast<std::size_t>(row)]; }

private:
    const VeltoStore& store;
    bool kiosk;
    std::vector<TicketLineRow> rows;
};

} // namespace velto
