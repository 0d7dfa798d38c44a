/*
 * Looks an order up by id with a linear search of the store's list and returns a copy of the first
 * match, so the caller's order does not follow later changes of the store.
 */
#include "features/compras/order_lookup.h"

#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

std::optional<PurchaseOrder> storedPurchaseOrder(const VeltoStore& store, const QString& orderId) {
    const std::vector<PurchaseOrder>& orders = store.lists().purchaseOrders;
    const auto found = std::ranges::find(orders, orderId, &PurchaseOrder::id);
    return found != orders.end() ? std::optional(*found) : std::nullopt;
}

} // namespace velto
