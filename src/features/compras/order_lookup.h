#pragma once

#include "domain/models/purchasing/purchase_order.h"

#include <optional>

namespace velto {

class VeltoStore;

// The store's purchase order with that id, none when it holds none.
std::optional<PurchaseOrder> storedPurchaseOrder(const VeltoStore& store, const QString& orderId);

} // namespace velto
