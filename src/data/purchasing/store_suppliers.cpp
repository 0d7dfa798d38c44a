/*
 * Stores suppliers, reads them from the loaded lists, and sets which supplier an article is
 * preferably bought from. Both writers require an administrator and end with reload(). Changing
 * the preferred supplier rewrites the whole article and also queues it in the outbox.
 */
#include "core/clock.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <iterator>

namespace velto {

void VeltoStore::saveSupplier(const Supplier& supplier) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede guardar proveedores"));
    stores.suppliers.record(supplier.id).put(db(), supplier.toMap());
    reload();
}

// Returns a copy, so the result stays valid when the loaded list changes.
std::optional<Supplier> VeltoStore::supplierById(const QString& supplierId) const {
    const auto& suppliers = current.lists.suppliers;
    const auto found = std::ranges::find(suppliers, supplierId, &Supplier::id);
    return found != suppliers.end() ? std::optional(*found) : std::nullopt;
}

std::vector<Supplier> VeltoStore::activeSuppliers() const {
    // The list is kept by name.
    std::vector<Supplier> found;
    std::ranges::copy_if(current.lists.suppliers, std::back_inserter(found), &Supplier::active);
    return found;
}

// An unknown article is ignored without an error, unlike a missing permission, which throws.
void VeltoStore::setItemPreferredSupplier(const QString& itemId, const QString& supplierId, double unitCost,
                                          MoneyCurrency currency) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede guardar artículos"));
    const CatalogItem* found = itemById(itemId);
    if (!found)
        return;
    // The change is made on a copy; the loaded article stays as it is until the reload.
    CatalogItem item = *found;
    // Cleared on every offer first, so that one supplier ends up preferred. If A was preferred at
    // 10 and B is set at 8, A keeps its price of 10 but loses the mark.
    for (ItemSupplierPrice& price : item.supplierPrices)
        price.preferred = false;
    const auto offer = std::ranges::find(item.supplierPrices, supplierId, &ItemSupplierPrice::supplierId);
    // An existing offer is updated in place and keeps its other fields; a new one is added only
    // when the supplier has none.
    if (offer != item.supplierPrices.end()) {
        offer->purchasePrice = unitCost;
        offer->currency = currency;
        offer->preferred = true;
    } else {
        ItemSupplierPrice added;
        added.supplierId = supplierId;
        added.purchasePrice = unitCost;
        added.currency = currency;
        added.preferred = true;
        item.supplierPrices.push_back(added);
    }
    const DateTime at = now();
    const quarnel::Map map = item.toMap();
    // Article and event are stored together, so neither exists without the other. The sync attempt
    // waits until this has committed.
    db().transaction([&](quarnel::Transaction& txn) {
        stores.items.record(item.id).put(txn, map);
        putOutboxInTxn(txn, at, item.id, repeatableEventId(u"catalog", item.id), map,
                       QStringLiteral("catalog.saved"));
    });
    trySyncOutbox();
    reload();
}

} // namespace velto
