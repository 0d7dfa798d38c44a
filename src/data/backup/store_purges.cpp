/*
 * Deletes groups of records at an admin's request: sales with cash, customers with their
 * follow-up, and catalog articles that nothing refers to. Each purge takes its ids from the loaded
 * lists before deleting, stores a deletion event per id in the same transaction as the deletion,
 * and then syncs and reloads. For the catalog, catalogItemReferences gathers the articles in use,
 * purgeableBusinessItems takes them away from the business's articles, and
 * purgeUnusedBusinessItems narrows the rest to what the caller listed.
 */
#include "core/record_ids.h"
#include "data/stock/stock_tolerances.h"
#include "data/store/velto_store.h"

#include <cmath>

namespace velto {

namespace {

// Stock on hand at any place: a balance off zero, a lot with a quantity, a serial not sold, or the
// article's own stock before it has balances.
void insertStockedItems(const StoreLists& lists, QSet<QString>& referenced) {
    // The absolute value makes a negative balance count too: -3 keeps the article just as 3 does,
    // while a lot has to be above zero. The tolerance lets a rounding remainder pass as zero.
    for (const StockBalance& balance : lists.stockBalances) {
        if (std::abs(balance.qty) > stockTolerance)
            referenced.insert(balance.itemId);
    }
    for (const StockLot& lot : lists.stockLots) {
        if (lot.qty > stockTolerance)
            referenced.insert(lot.itemId);
    }
    for (const StockSerial& serial : lists.stockSerials) {
        if (!serial.sold)
            referenced.insert(serial.itemId);
    }
    // The article's own figure counts only when it tracks stock; a number left on one that does
    // not would otherwise keep it forever.
    for (const CatalogItem& item : lists.items) {
        if (item.tracksStock() && item.stock > stockTolerance)
            referenced.insert(item.id);
    }
}

// A recipe's product and ingredients, of any version, and what a batch made or consumed.
void insertProductionItems(const StoreLists& lists, QSet<QString>& referenced) {
    for (const Recipe& recipe : lists.recipes) {
        referenced.insert(recipe.finishedItemId);
        for (const RecipeLine& line : recipe.lines)
            referenced.insert(line.itemId);
    }
    for (const ProductionBatch& batch : lists.productionBatches) {
        referenced.insert(batch.finishedItemId);
        for (const ProductionConsumption& consumption : batch.consumptions)
            referenced.insert(consumption.itemId);
    }
}

} // namespace

// Removes invoices, cuts, moves, shifts and held carts along with the sales, but the returned
// count is of sales alone.
qint64 VeltoStore::purgeSalesAndCash() {
    refuseMaintenance(QStringLiteral("Solo el admin puede eliminar ventas"),
                      QStringLiteral("Vacía el ticket antes de continuar"));
    // Taken before the transaction, since the reload at the end refreshes the list these ids come
    // from.
    const QStringList saleIds = idsOf(current.lists.sales);
    db().transaction([&](quarnel::Transaction& txn) {
        for (const quarnel::StoreRef* store : {&stores.sales, &stores.invoices, &stores.cashCuts,
                                               &stores.cashMoves, &stores.cashSessions, &stores.heldCarts})
            store->deleteRecords(txn);
        // Numbering restarts together with the removal of the records that carry the numbers, so a
        // failure cannot leave one without the other.
        for (const char* counter : {"last_ticket_no", "last_invoice_no", "last_kiosk_order_no"})
            putSetting(txn, QString::fromLatin1(counter), QStringLiteral("0"));
        // Written in the same transaction, so no sale is gone without its event and no event
        // speaks of a sale that is still there.
        putDeletionEventsInTxn(txn, saleIds, u"sale-delete", QStringLiteral("sale.deleted"));
    });
    // Repeats in memory the zeros just stored in the settings.
    StoreSettings& profile = current.settings;
    profile.lastTicketNo = 0;
    profile.lastInvoiceNo = 0;
    profile.lastKioskOrderNo = 0;
    // refuseMaintenance already made sure the cart is empty, so only the ticket's links are left
    // to clear.
    OpenTicket& ticket = current.ticket;
    ticket.ticketCustomer.reset();
    ticket.ticketAppointment.reset();
    ticket.ticketQuote.reset();
    ticket.ticketOpportunity.reset();
    // Called after the transaction, when the events it has to push are already stored.
    trySyncOutbox();
    reload();
    return saleIds.size();
}

qint64 VeltoStore::purgeCustomersAndCrm() {
    refuseMaintenance(QStringLiteral("Solo el admin puede eliminar clientes"),
                      QStringLiteral("Vacía el ticket antes de continuar"));
    const QStringList customerIds = idsOf(current.lists.customers);
    db().transaction([&](quarnel::Transaction& txn) {
        for (const quarnel::StoreRef* store : {&stores.customers, &stores.salesOpportunities,
                                               &stores.customerFollowUps, &stores.opportunityActivities})
            store->deleteRecords(txn);
        putDeletionEventsInTxn(txn, customerIds, u"customer-delete", QStringLiteral("customer.deleted"));
    });
    // The ticket may still point at a customer that was just deleted.
    current.ticket.ticketCustomer.reset();
    trySyncOutbox();
    reload();
    return customerIds.size();
}

// The union of all sources, read from the loaded lists; one mention anywhere is enough to keep an
// article, and the set absorbs repeats.
QSet<QString> VeltoStore::catalogItemReferences() const {
    const StoreLists& lists = current.lists;
    QSet<QString> referenced;
    for (const Sale& sale : lists.sales) {
        for (const SaleLine& line : sale.lines)
            referenced.insert(line.itemId);
    }
    for (const Quote& quote : lists.quotes) {
        for (const QuoteLine& line : quote.lines)
            referenced.insert(line.itemId);
    }
    for (const PurchaseOrder& order : lists.purchaseOrders) {
        // In a cancelled order, a line with 4 received keeps its article and a line with 0
        // received does not.
        for (const PurchaseLine& line : order.lines) {
            // What was received stays history even when the rest of the order was cancelled.
            if (order.status != PurchaseOrderStatus::cancelled || line.receivedQty > stockTolerance)
                referenced.insert(line.itemId);
        }
    }
    for (const Appointment& appointment : lists.appointments)
        referenced.insert(appointment.serviceItemId);
    // The parts are held by the bundle, not the bundle by its parts. A bundle that nothing else
    // refers to can be purged first, and its parts become purgeable in a later pass.
    for (const CatalogItem& item : lists.items) {
        for (const BundlePart& part : item.bundleParts)
            referenced.insert(part.itemId);
    }
    insertStockedItems(lists, referenced);
    insertProductionItems(lists, referenced);
    for (const Purchase& receipt : lists.purchases) {
        for (const PurchaseLine& line : receipt.lines)
            referenced.insert(line.itemId);
    }
    return referenced;
}

// Works out the references once and filters a copy, so neither the loaded lists nor the database
// change.
std::vector<CatalogItem> VeltoStore::purgeableBusinessItems() const {
    const QSet<QString> referenced = catalogItemReferences();
    std::vector<CatalogItem> purgeable = businessItems();
    std::erase_if(purgeable, [&](const CatalogItem& item) { return referenced.contains(item.id); });
    return purgeable;
}

// What was listed may have gained history since, and what lost it since was never listed.
qint64 VeltoStore::purgeUnusedBusinessItems(const QStringList& listedIds) {
    refuseCatalogPurge();
    const QSet<QString> listed(listedIds.cbegin(), listedIds.cend());
    QStringList itemIds = idsOf(purgeableBusinessItems());
    // Keeps the intersection: with A, B and C listed and B, C and D purgeable now, only B and C
    // go. An id that no longer exists simply drops out.
    itemIds.removeIf([&](const QString& itemId) { return !listed.contains(itemId); });
    return purgeItems(itemIds);
}

void VeltoStore::refuseCatalogPurge() const {
    refuseMaintenance(QStringLiteral("Solo el admin puede depurar el catálogo"),
                      QStringLiteral("Vacía el ticket antes de depurar"));
}

// One change per article: a failure leaves those purged before it purged, each with its event.
qint64 VeltoStore::purgeItems(const QStringList& itemIds) {
    try {
        for (const QString& itemId : itemIds) {
            // The article, its lots, serials and price list entries, and its event go together or
            // not at all.
            db().transaction([&](quarnel::Transaction& txn) {
                stores.items.record(itemId).deleteRecord(txn);
                const quarnel::Finder ofItem = recordsOfItem(itemId);
                for (const quarnel::StoreRef* store :
                     {&stores.stockLots, &stores.stockSerials, &stores.priceListEntries})
                    store->deleteRecords(txn, ofItem);
                putDeletionEventsInTxn(txn, {itemId}, u"catalog-delete", QStringLiteral("catalog.deleted"));
            });
        }
    } catch (...) {
        // The lists show what was purged before the failure.
        reload();
        // The caller gets the original error and no count, even though some articles may already
        // be gone.
        throw;
    }
    // Without articles no event was stored, so there is nothing new to push.
    if (!itemIds.isEmpty())
        trySyncOutbox();
    reload();
    return itemIds.size();
}

} // namespace velto
