/*
 * Routes a pulled change by its type to the code that stores it. Plain records go through a shared
 * applier that checks the payload and writes it under the entity id; types that must respect local
 * data, merge with it or remove it have their own methods. Payloads are checked with readRemote,
 * whose exception applyRemoteChange turns into a logged skip. A false result covers unknown types,
 * unreadable records and customer changes held back in favour of local data.
 */
#include "data/store/velto_store.h"
#include "data/sync/remote_change.h"
#include "quarnel/api/finder.h"

#include <QHash>
#include <functional>

namespace velto {

namespace {

using RecordCheck = std::function<void(const quarnel::Map&)>;

// Only the exception matters here: the record that was read is dropped, and the caller stores the
// original map.
template <typename Record> RecordCheck readableAs() {
    return [](const quarnel::Map& map) { readRemote<Record>(map); };
}

} // namespace

bool VeltoStore::applyRemoteChange(const RemoteChange& change) {
    using Applier = std::function<bool(VeltoStore&, const RemoteChange&)>;
    // The store is given as a member pointer and the instance arrives as self, because the table
    // below is static and must not hold on to the object that first built it. The check runs
    // before the put, so an unreadable payload never reaches the store.
    const auto storedIn = [](quarnel::StoreRef StoreRefs::*store, RecordCheck check) -> Applier {
        return [store, check = std::move(check)](VeltoStore& self, const RemoteChange& remote) {
            check(remote.payload);
            (self.stores.*store).record(remote.entityId).put(self.db(), remote.payload);
            return true;
        };
    };
    const Applier conflict = [](VeltoStore& self, const RemoteChange& remote) {
        self.applyInventoryConflictSyncPayload(remote.entityId, remote.payload);
        return true;
    };
    // Built once, on the first call. A type without an entry is not applied, so a new kind of
    // event needs its line here.
    static const QHash<QString, Applier> appliers{
        {QStringLiteral("catalog.saved"), storedIn(&StoreRefs::items, readableAs<CatalogItem>())},
        {QStringLiteral("catalog.deleted"), &VeltoStore::applyRemoteItemDeletion},
        {QStringLiteral("customer.saved"), &VeltoStore::applyRemoteCustomer},
        {QStringLiteral("customer.deleted"), &VeltoStore::applyRemoteCustomerDeletion},
        {QStringLiteral("quote.saved"), storedIn(&StoreRefs::quotes, readableAs<Quote>())},
        {QStringLiteral("relationship.opportunity.saved"),
         storedIn(&StoreRefs::salesOpportunities, readableAs<SalesOpportunity>())},
        {QStringLiteral("relationship.followup.saved"),
         storedIn(&StoreRefs::customerFollowUps, readableAs<CustomerFollowUp>())},
        {QStringLiteral("relationship.opportunity.activity.saved"),
         storedIn(&StoreRefs::opportunityActivities, readableAs<OpportunityActivity>())},
        {QStringLiteral("inventory.saved"),
         [](VeltoStore& self, const RemoteChange& remote) {
             // The result is dropped on purpose of the table's contract: a snapshot that was
             // ignored or became a conflict still counts as handled.
             self.applyInventorySnapshotSafely(remote.entityId, remote.payload);
             return true;
         }},
        {QStringLiteral("stock_balance.saved"),
         storedIn(&StoreRefs::stockBalances, readableAs<StockBalance>())},
        {QStringLiteral("stock_movement.saved"), &VeltoStore::applyRemoteStockMovement},
        {QStringLiteral("recipe.saved"), storedIn(&StoreRefs::recipes, readableAs<Recipe>())},
        {QStringLiteral("production.saved"),
         [](VeltoStore& self, const RemoteChange& remote) {
             self.applyProductionSyncPayload(remote.entityId, remote.payload);
             return true;
         }},
        {QStringLiteral("inventory_conflict.saved"), conflict},
        {QStringLiteral("inventory_conflict.resolved"), conflict},
        {QStringLiteral("inventory_conflict_audit.saved"),
         storedIn(&StoreRefs::inventoryConflictAudit, readableAs<InventoryConflictAudit>())},
        {QStringLiteral("business_unit.saved"),
         storedIn(&StoreRefs::businessUnits, readableAs<BusinessUnit>())},
        {QStringLiteral("business_setting.saved"), &VeltoStore::applyRemoteBusinessSetting},
        {QStringLiteral("sale.created"), storedIn(&StoreRefs::sales, readableAs<Sale>())},
        {QStringLiteral("sale.voided"), storedIn(&StoreRefs::sales, readableAs<Sale>())},
        {QStringLiteral("sale.return"), storedIn(&StoreRefs::sales, readableAs<Sale>())},
        {QStringLiteral("sale.deleted"), &VeltoStore::applyRemoteSaleDeletion},
        {QStringLiteral("purchase.created"), storedIn(&StoreRefs::purchases, readableAs<Purchase>())},
        {QStringLiteral("purchase_order.saved"),
         storedIn(&StoreRefs::purchaseOrders, readableAs<PurchaseOrder>())},
        {QStringLiteral("purchase_order.cancelled"), &VeltoStore::applyRemotePurchaseOrderCancellation},
        {QStringLiteral("warehouse.saved"), storedIn(&StoreRefs::warehouses, readableAs<Warehouse>())},
        {QStringLiteral("warehouse_location.saved"),
         storedIn(&StoreRefs::warehouseLocations, readableAs<WarehouseLocation>())},
        {QStringLiteral("user.saved"), &VeltoStore::applyRemoteUser},
        {QStringLiteral("user.credentials_reset"), &VeltoStore::applyRemoteUser},
        {QStringLiteral("user.deactivated"), &VeltoStore::applyRemoteUserDeactivation},
    };

    const auto applier = appliers.constFind(change.type);
    if (applier == appliers.constEnd())
        return false;
    try {
        // Only unreadable records are caught here; other exceptions, such as one from a failing
        // database call, go on to the caller.
        return (*applier)(*this, change);
    } catch (const UnreadableRemoteRecord&) {
        qCWarning(veltoStoreLog).noquote()
            << "Skipped a pulled change that does not read: type" << change.type << "entity"
            << change.entityId << "event" << change.eventId;
        return false;
    }
}

bool VeltoStore::applyRemoteItemDeletion(const RemoteChange& change) {
    // One transaction covers the article and its dependent rows, so a failure midway does not
    // leave lots, serials or prices without their article.
    db().transaction([&](quarnel::Transaction& txn) {
        stores.items.record(change.entityId).deleteRecord(txn);
        for (const quarnel::StoreRef* store :
             {&stores.stockLots, &stores.stockSerials, &stores.priceListEntries})
            store->deleteRecords(txn, recordsOfItem(change.entityId));
    });
    return true;
}

// A customer changed here and not yet sent, or already kept in step by the customer queue, wins.
bool VeltoStore::applyRemoteCustomer(const RemoteChange& change) {
    if (hasPendingCustomerChange(change.entityId))
        return false;
    // A local serverVersion of 3 keeps the local customer, while a missing, unreadable or zero one
    // lets the payload through.
    if (const auto local = stores.customers.record(change.entityId).get(db());
        local && integerOf(local->value(u"serverVersion")).value_or(0) > 0)
        return false;
    readRemote<Customer>(change.payload);
    stores.customers.record(change.entityId).put(db(), change.payload);
    return true;
}

bool VeltoStore::applyRemoteCustomerDeletion(const RemoteChange& change) {
    // Only an unsent local change holds back a deletion; unlike a save, it does not look at
    // serverVersion.
    if (hasPendingCustomerChange(change.entityId))
        return false;
    db().transaction(
        [&](quarnel::Transaction& txn) { stores.customers.record(change.entityId).deleteRecord(txn); });
    return true;
}

bool VeltoStore::applyRemoteSaleDeletion(const RemoteChange& change) {
    db().transaction(
        [&](quarnel::Transaction& txn) { stores.sales.record(change.entityId).deleteRecord(txn); });
    return true;
}

// A movement is history: a local one is never overwritten; a differing remote copy is kept beside it.
bool VeltoStore::applyRemoteStockMovement(const RemoteChange& change) {
    readRemote<StockMovement>(change.payload);
    // A movement for which awaitsItsBatch answers true is not stored, yet counts as handled.
    if (awaitsItsBatch(change.payload))
        return true;
    const quarnel::RecordRef local = stores.stockMovements.record(change.entityId);
    const std::optional<quarnel::Map> stored = local.get(db());
    if (!stored) {
        local.put(db(), change.payload);
        return true;
    }
    // The same movement pulled again changes nothing, so a repeated page adds no copies of
    // identical records.
    if (*stored == change.payload)
        return true;
    const QString copyId = change.entityId + QStringLiteral("_conflict_") + uniqueMicros();
    quarnel::Map copy = change.payload;
    // The id inside the copy must follow its new key: a differing "m1" is stored as "m1_conflict_"
    // plus the uniqueMicros() text, and the flag below marks it as a copy.
    copy.insert(QStringLiteral("id"), copyId);
    copy.insert(QStringLiteral("conflict"), true);
    stores.stockMovements.record(copyId).put(db(), copy);
    return true;
}

bool VeltoStore::applyRemoteBusinessSetting(const RemoteChange& change) {
    const QString key = textOf(change.payload.value(u"key")).value_or(change.entityId);
    // Other settings are left alone but still count as handled.
    if (key != QLatin1String("prepares_products"))
        return true;
    // Only the text "1" switches this on; a missing value, "0" or "true" switches it off. The
    // setting in memory and the stored one are then changed together.
    const bool prepares = textOf(change.payload.value(u"value")) == QStringLiteral("1");
    current.settings.preparesProducts = prepares;
    putSetting(key, prepares ? QStringLiteral("1") : QStringLiteral("0"));
    return true;
}

bool VeltoStore::applyRemotePurchaseOrderCancellation(const RemoteChange& change) {
    const quarnel::RecordRef record = stores.purchaseOrders.record(change.entityId);
    const std::optional<quarnel::Map> local = record.get(db());
    // A local order keeps its own fields and takes over only the status and the update time. If
    // there is none, the payload becomes the record, so the cancellation is kept even when the
    // order itself never arrived.
    quarnel::Map cancelled = local.value_or(change.payload);
    cancelled.insert(QStringLiteral("status"), QStringLiteral("cancelled"));
    if (local) {
        cancelled.insert(QStringLiteral("updatedAt"),
                         textOf(change.payload.value(u"updatedAt")).value_or(now().toIsoString()));
    }
    // The merged map is checked, not the bare payload, because the merged map is what gets stored.
    readRemote<PurchaseOrder>(cancelled);
    record.put(db(), cancelled);
    return true;
}

bool VeltoStore::applyRemoteUser(const RemoteChange& change) {
    quarnel::Map user = change.payload;
    // The entity id replaces any id in the payload, so the user is stored under the id that the
    // change names.
    user.insert(QStringLiteral("id"), change.entityId);
    upsertCloudPosUser(user);
    setCloudPosDirectoryFlag();
    return true;
}

bool VeltoStore::applyRemoteUserDeactivation(const RemoteChange& change) {
    const quarnel::RecordRef record = stores.users.record(change.entityId);
    if (const std::optional<quarnel::Map> local = record.get(db())) {
        // An unreadable local user throws here, and the change is skipped with the stored record
        // unchanged.
        AppUser user = readRemote<AppUser>(*local);
        user.active = false;
        user.version = integerOf(change.payload.value(u"version")).value_or(user.version);
        // Both versions end up equal: with local version 4, a payload version of 6 sets both to 6,
        // and a payload without one sets both to 4.
        user.baseVersion = user.version;
        const std::optional<QString> updatedAt = textOf(change.payload.value(u"updatedAt"));
        // A missing or unreadable time falls back to the current time in UTC.
        user.updatedAt = (updatedAt ? readDateTime(*updatedAt) : std::nullopt).value_or(now().toUtc());
        record.put(db(), user.toMap());
    } else {
        // A user not known here is still stored, marked inactive, from what the payload holds.
        quarnel::Map inactive = change.payload;
        inactive.insert(QStringLiteral("id"), change.entityId);
        inactive.insert(QStringLiteral("active"), false);
        upsertCloudPosUser(inactive);
    }
    setCloudPosDirectoryFlag();
    return true;
}

// Replaces the whole stored user with the one in the map. An empty or missing id stores nothing,
// and a map that does not read throws before the put.
void VeltoStore::upsertCloudPosUser(quarnel::Map map) {
    const QString id = textOf(map.value(u"id")).value_or(QString());
    if (id.isEmpty())
        return;
    AppUser user = readRemote<AppUser>(map);
    user.baseVersion = user.version;
    // A pin that came with the payload is dropped before the user is stored.
    user.pin.clear();
    stores.users.record(id).put(db(), user.toMap());
}

} // namespace velto
