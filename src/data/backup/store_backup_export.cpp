/*
 * Builds the backup map of the business for an admin: the records of each backup store, the
 * portable settings and a heading with schema, time and business. Every record is first read as
 * the store would read it; one that cannot be read is noted as unreadable and left out, so that a
 * single damaged record does not stop the export. User PINs are removed on the way.
 */
#include "core/clock.h"
#include "data/backup/backup_record_check.h"
#include "data/store/velto_store.h"

namespace velto {

// The stores a backup covers, in backup order. A store not listed here, such as the brain
// proposals or the local sales orders, stays out of the file.
std::vector<quarnel::StoreRef> VeltoStore::backupStores() const {
    return {stores.items,
            stores.customers,
            stores.appointments,
            stores.sales,
            stores.purchases,
            stores.purchaseOrders,
            stores.purchasePlans,
            stores.warehouses,
            stores.warehouseLocations,
            stores.stockMovements,
            stores.stockBalances,
            stores.stockAlertStates,
            stores.recipes,
            stores.productionBatches,
            stores.businessUnits,
            stores.inventoryConflicts,
            stores.inventoryConflictAudit,
            stores.users,
            stores.quotes,
            stores.staff,
            stores.places,
            stores.cashCuts,
            stores.cashMoves,
            stores.cashSessions,
            stores.stockLots,
            stores.stockSerials,
            stores.promos,
            stores.invoices,
            stores.suppliers,
            stores.heldCarts,
            stores.priceLists,
            stores.priceListEntries,
            stores.salesOpportunities,
            stores.customerFollowUps,
            stores.opportunityActivities};
}

// The device identity, the business id and the pull cursor belong to this installation; a token
// never leaves it, whatever setting it is kept under.
bool VeltoStore::isPortableSetting(const QString& key) {
    static const QSet<QString> installationKeys{
        QStringLiteral("device_id"),           QStringLiteral("device_identity_migrated"),
        QStringLiteral("business_id"),         QStringLiteral("sync_cursor"),
        QStringLiteral("cloud_account_token"),
    };
    // Two tests: the fixed names, and any key ending in "_token". So "sync_cursor" and a key like
    // "printer_token" stay behind, while "printer_name" goes along.
    return !installationKeys.contains(key) && !key.endsWith(QStringLiteral("_token"));
}

quarnel::Map VeltoStore::exportBusinessBackup() {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el admin puede exportar un respaldo"));
    const auto rowOf = [](const quarnel::RecordSnapshot& record, const quarnel::Map& value) {
        return quarnel::Map{{QStringLiteral("key"), record.key()}, {QStringLiteral("value"), value}};
    };
    // One moment serves as the default for missing times in the checks and as the creation time of
    // the backup.
    const DateTime readAt = now();
    quarnel::Map data;
    for (const quarnel::StoreRef& store : backupStores()) {
        quarnel::List rows;
        for (const quarnel::RecordSnapshot& record : store.find(db())) {
            try {
                checkBackupRecord(store.name(), record.value(), readAt);
            } catch (const std::exception&) {
                // Leaving the record out also keeps the file restorable, since a damaged row would
                // make the restore refuse it.
                unreadable.skip(store.name(), record.key());
                continue;
            }
            rows.append(rowOf(record, withoutSecrets(store.name(), record.value())));
        }
        // A store without records still gets its name with an empty array.
        data.insert(store.name(), std::move(rows));
    }
    quarnel::List settings;
    for (const quarnel::RecordSnapshot& record : stores.settings.find(db())) {
        // Settings are known by text keys; a record under another kind of key is passed over
        // without being noted as unreadable.
        const QString* key = record.key().textIf();
        if (!key || !isPortableSetting(*key))
            continue;
        try {
            checkBackupSetting(*key, record.value());
        } catch (const std::exception&) {
            unreadable.skip(stores.settings.name(), record.key());
            continue;
        }
        settings.append(rowOf(record, record.value()));
    }
    // The settings lie beside the stores in "data", under the name of their own store.
    data.insert(stores.settings.name(), std::move(settings));
    return quarnel::Map{{QStringLiteral("schema"), backupSchema()},
                        {QStringLiteral("createdAt"), readAt.toUtc().toIsoString()},
                        {QStringLiteral("businessId"), current.settings.businessId},
                        {QStringLiteral("businessName"), current.settings.businessName},
                        {QStringLiteral("data"), std::move(data)}};
}

} // namespace velto
