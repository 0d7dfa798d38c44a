/*
 * Finds documents in the list in memory, by id or by ticket. The pointers returned lead into that
 * list, or are null, so they must not outlive a reload.
 */
#include "data/store/velto_store.h"

namespace velto {

const Invoice* VeltoStore::invoiceById(const QString& invoiceId) const {
    const auto& invoices = current.lists.invoices;
    const auto found = std::ranges::find(invoices, invoiceId, &Invoice::id);
    return found != invoices.end() ? &*found : nullptr;
}

// A ticket can have a cancelled document and a later one; the latest creation time wins.
const Invoice* VeltoStore::invoiceForSale(const QString& saleId) const {
    const Invoice* newest = nullptr;
    for (const Invoice& invoice : current.lists.invoices) {
        if (invoice.saleId == saleId && (!newest || newest->createdAt < invoice.createdAt))
            newest = &invoice;
    }
    return newest;
}

} // namespace velto
