#pragma once

#include <QCoro/QCoroTask>
#include <QSet>
#include <QWidget>

class QVBoxLayout;
class QPushButton;

namespace velto {

class VeltoStore;
struct Warehouse;

// The warehouses with their active locations; an administrator adds warehouses and locations.
class WarehousesTab : public QWidget {
    Q_OBJECT

public:
    explicit WarehousesTab(VeltoStore& store, QWidget* parent = nullptr);
    void refresh();

    QCoro::Task<> addWarehouse();
    QCoro::Task<> addLocation(QString warehouseId);

private:
    QWidget* warehouseCard(const Warehouse& warehouse, bool admin);

    VeltoStore& store;
    QPushButton* newWarehouse;
    QVBoxLayout* cards;
    // The cards the user opened, kept open across refreshes.
    QSet<QString> expanded;
};

} // namespace velto
