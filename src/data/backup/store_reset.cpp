/*
 * Holds the admin and empty-ticket check that the purges also use, the writer of deletion events,
 * and the reset that clears a business but keeps its users. The reset reads ids and counts from
 * the loaded lists, and in one transaction empties the stores, the outbox and most settings before
 * it queues the deletion events. It then brings the ticket, the counters and the sync cursor in
 * memory into line, syncs and reloads.
 */
#include "core/clock.h"
#include "core/record_ids.h"
#include "data/store/velto_store.h"

namespace velto {

namespace {

// What stays of the settings: this device's identity, session and printing, and the business profile.
bool keptByReset(const QString& key) {
    // A key missing from this set is deleted by the reset, so a new setting that has to survive
    // must be added here.
    static const QSet<QString> kept{
        QStringLiteral("device_id"),
        QStringLiteral("device_identity_migrated"),
        QStringLiteral("business_id"),
        QStringLiteral("business_name"),
        QStringLiteral("business_kind"),
        QStringLiteral("ticket_print_mode"),
        QStringLiteral("preferred_printer_id"),
        QStringLiteral("preferred_printer_name"),
        QStringLiteral("ticket_print_copies"),
    };
    return kept.contains(key);
}

} // namespace

// Has to run before anything is changed, as it stops the caller by throwing. The admin check comes
// first, so others are not told about the ticket.
void VeltoStore::refuseMaintenance(const QString& notAdmin, const QString& ticketWithLines) const {
    if (!signedInAdmin())
        throw StateError(notAdmin);
    if (!current.ticket.cart.empty())
        throw StateError(ticketWithLines);
}

// The prefix goes into the event id with the record id; purges and the reset pass different ones,
// such as sale-delete and sale-reset, for the same event type.
void VeltoStore::putDeletionEventsInTxn(quarnel::Transaction& txn, const QStringList& entityIds,
                                        QStringView prefix, const QString& type) {
    for (const QString& id : entityIds) {
        putOutboxInTxn(txn, now(), id, repeatableEventId(prefix, id),
                       quarnel::Map{{QStringLiteral("id"), id}, {QStringLiteral("deleted"), true}}, type);
    }
}

qint64 VeltoStore::resetBusinessDataKeepingUsers() {
    refuseMaintenance(QStringLiteral("Solo el admin puede reiniciar el negocio"),
                      QStringLiteral("Vacía el ticket antes de continuar"));
    const StoreLists& lists = current.lists;
    const QStringList itemIds = idsOf(lists.items);
    const QStringList customerIds = idsOf(lists.customers);
    const QStringList saleIds = idsOf(lists.sales);
    // Counts ten lists, though only articles, customers and sales get deletion events: 3 articles,
    // 2 customers, 5 sales and 4 quotes return 14 and queue 10 events.
    const auto count =
        qint64(lists.items.size() + lists.customers.size() + lists.sales.size() + lists.quotes.size() +
               lists.appointments.size() + lists.purchases.size() + lists.purchaseOrders.size() +
               lists.purchasePlans.size() + lists.suppliers.size() + lists.invoices.size());
    db().transaction([&](quarnel::Transaction& txn) {
        // Users are skipped so that people can still sign in afterwards.
        for (const quarnel::StoreRef& store : backupStores()) {
            if (store != stores.users)
                store.deleteRecords(txn);
        }
        // Events not pushed yet speak of records that are gone; the deletions below replace them.
        stores.outbox.deleteRecords(txn);
        for (const quarnel::RecordSnapshot& setting : stores.settings.find(txn)) {
            const QString* key = setting.key().textIf();
            // A key that is not text cannot be in the kept set, so its setting goes too.
            if (!key || !keptByReset(*key))
                stores.settings.record(setting.key()).deleteRecord(txn);
        }
        // These two keys are not in the kept set, so they have to be written after the sweep
        // above, which would delete them.
        putSetting(txn, QStringLiteral("catalog_clean_start"), QStringLiteral("1"));
        putSetting(txn, QStringLiteral("sync_cursor"), QString());
        // The events must follow the emptying of the outbox, or they would be wiped with the old
        // ones.
        putDeletionEventsInTxn(txn, itemIds, u"catalog-reset", QStringLiteral("catalog.deleted"));
        putDeletionEventsInTxn(txn, customerIds, u"customer-reset", QStringLiteral("customer.deleted"));
        putDeletionEventsInTxn(txn, saleIds, u"sale-reset", QStringLiteral("sale.deleted"));
    });
    OpenTicket& ticket = current.ticket;
    ticket.cart.clear();
    ticket.ticketCustomer.reset();
    ticket.ticketAppointment.reset();
    ticket.ticketQuote.reset();
    ticket.ticketOpportunity.reset();
    // A business cleared in this run numbers its next ticket, invoice and kiosk order from 1.
    StoreSettings& profile = current.settings;
    profile.lastTicketNo = 0;
    profile.lastInvoiceNo = 0;
    profile.lastKioskOrderNo = 0;
    // Matches the empty cursor just stored, before the sync below runs.
    current.syncCursor.reset();
    trySyncOutbox();
    reload();
    return count;
}

} // namespace velto
