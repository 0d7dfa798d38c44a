#pragma once

#include "domain/enums/inventory_conflict_enums.h"
#include "domain/enums/stock_enums.h"
#include "domain/inventory/inventory_capabilities.h"

#include <QString>
#include <QStringList>

namespace velto {

// A quantity of the warehouse screens: whole numbers without decimals ("5", "-3"), any other with two
// ("2.50"); an unlimited one reads "Sin límite".
QString wmsQty(double qty);
// A batch's quantity: whole numbers without decimals, any other in its shortest form ("2.5").
QString shortQty(double qty);

QString movementTypeLabel(StockMovementType type);
QString adjustReasonLabel(InventoryAdjustReason reason);
QString conflictStatusLabel(InventoryConflictStatus status);

// The hub's tabs for what the business offers; empty when it offers no warehouse work.
QStringList wmsHubTabs(const InventoryCapabilities& capabilities, bool preparesProducts);

} // namespace velto
