#pragma once

#include "domain/models/stock/inventory_conflict.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <functional>

namespace velto {

class VeltoStore;

// Whether a conflict came from a production batch of another device.
bool isProductionConflict(const InventoryConflict& conflict);
// A quantity on a conflict card: whole without decimals, any other with three ("1.500").
QString conflictQty(double qty);

// One open inventory conflict with the four decisions an administrator can take on it.
class ConflictCard : public QFrame {
    Q_OBJECT

public:
    ConflictCard(VeltoStore& store, InventoryConflict conflict, QWidget* parent = nullptr);

    QCoro::Task<> accept();
    QCoro::Task<> count();

private:
    // Runs one decision and tells how it went in the message bar, while the card is still shown.
    void run(const std::function<void(InventoryConflict&)>& decision);

    VeltoStore& store;
    InventoryConflict conflict;
};

} // namespace velto
