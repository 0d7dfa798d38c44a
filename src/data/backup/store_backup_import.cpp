/*
 * Replaces this installation's business records with those of a backup map. importBusinessBackup
 * first refuses on session, ticket, schema and business id, then has the rows read and checked by
 * checkedBackupContent and refuseBackupWithoutAdmin, and only then opens the one transaction that
 * empties and refills the stores. With the checks ahead of that transaction, a refused backup
 * changes nothing. backupNeedsAdoption answers beforehand, under the same conditions, whether a
 * backup of another business would have to be adopted.
 */
#include "core/clock.h"
#include "data/backup/backup_record_check.h"
#include "data/store/velto_store.h"
#include "domain/security/pin_security.h"

namespace velto {

namespace {

QString foreignBackup() {
    return QStringLiteral("El respaldo pertenece a otro negocio");
}

} // namespace

// A backup without a data map is treated as one without users, so it is refused as well.
void VeltoStore::refuseBackupWithoutAdmin(const quarnel::Map& backup) const {
    const quarnel::Map* data = backup.value(u"data").mapIf();
    const std::vector<BackupRow> users =
        data ? backupRowsOf(*data, stores.users.name()) : std::vector<BackupRow>{};
    // A row that does not read as a user is the damage the restore names; it signs nobody in. A backup
    // never carries a plain PIN, so only a hash the sign-in can check lets anyone in afterwards.
    const bool admin = std::ranges::any_of(users, [](const BackupRow& row) {
        // A row that throws counts as no admin and the search goes on to the next one, so a
        // damaged user does not hide a good one.
        try {
            const AppUser user = AppUser::fromMap(row.value);
            return user.isActiveAdmin() && PinSecurity::holdsUsableHash(user);
        } catch (const std::exception&) {
            return false;
        }
    });
    if (!admin)
        throw StateError(
            QStringLiteral("El respaldo no tiene un administrador activo que pueda iniciar sesión: "
                           "después de restaurarlo nadie podría entrar. No se cambió nada."));
}

// Counts in the database, not in the loaded lists. Articles and customers are not asked about, so
// an installation holding just those still counts as empty.
bool VeltoStore::holdsBusinessRecords() const {
    return std::ranges::any_of(
        std::initializer_list<const quarnel::StoreRef*>{
            &stores.sales, &stores.invoices, &stores.purchases, &stores.purchaseOrders, &stores.cashSessions,
            &stores.cashCuts, &stores.cashMoves, &stores.productionBatches},
        [this](const quarnel::StoreRef* store) { return store->count(db()) > 0; });
}

bool VeltoStore::backupNeedsAdoption(const quarnel::Map& backup) const {
    const QString backupId = backupBusinessId(backup);
    return !backupId.isEmpty() && backupId != current.settings.businessId && !holdsBusinessRecords();
}

BackupContent VeltoStore::checkedBackupContent(const quarnel::Map& data) const {
    const auto refuse = [](const QString& storeName, const QString& key) {
        return StateError(
            QStringLiteral("El respaldo está dañado: un registro de \"%1\" no se puede leer (%2)")
                .arg(storeName, key));
    };
    // One instant for the whole check, so the first and the last record are judged against the
    // same time.
    const DateTime readAt = now();
    BackupContent content;
    for (const quarnel::StoreRef& store : backupStores()) {
        std::vector<BackupRow> rows = backupRowsOf(data, store.name());
        for (const BackupRow& row : rows) {
            try {
                checkBackupRecord(store.name(), row.value, readAt);
            } catch (const std::exception&) {
                throw refuse(store.name(), row.key);
            }
        }
        // Reached only once the rows of this store have passed; the store travels with them so the
        // import can write them without looking it up again.
        content.stores.emplace_back(store, std::move(rows));
    }
    for (BackupRow& row : backupRowsOf(data, stores.settings.name())) {
        // Skipped before the check, so a setting that is not portable is neither imported nor a
        // cause for refusal.
        if (!isPortableSetting(row.key))
            continue;
        try {
            checkBackupSetting(row.key, row.value);
        } catch (const std::exception&) {
            throw refuse(stores.settings.name(), row.key);
        }
        content.settings.push_back(std::move(row));
    }
    return content;
}

void VeltoStore::importBusinessBackup(const quarnel::Map& backup, BackupBusinessMatch match) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el admin puede restaurar un respaldo"));
    if (!current.ticket.cart.empty())
        throw StateError(QStringLiteral("Vacía el ticket antes de restaurar"));
    if (backup.value(u"schema") != quarnel::Value(backupSchema()))
        throw StateError(QStringLiteral("El archivo no es un respaldo válido de VELTO"));
    const QString backupId = backupBusinessId(backup);
    if (backupId.isEmpty())
        throw StateError(foreignBackup());
    const bool adopt = backupId != current.settings.businessId;
    // The same id passes whatever match says. A different id needs both the caller's
    // adoptOnEmptyInstallation and an installation without business records, asked again here
    // because some may have been made since backupNeedsAdoption answered.
    if (adopt && (match != BackupBusinessMatch::adoptOnEmptyInstallation || holdsBusinessRecords()))
        throw StateError(foreignBackup());
    const quarnel::Map* data = backup.value(u"data").mapIf();
    if (!data)
        throw StateError(QStringLiteral("El respaldo no contiene datos"));
    const BackupContent content = checkedBackupContent(*data);
    refuseBackupWithoutAdmin(backup);

    db().transaction([&](quarnel::Transaction& txn) {
        // Each store is emptied even when the backup brings no rows for it: this is a replacement,
        // not a merge.
        for (const auto& [store, rows] : content.stores) {
            store.deleteRecords(txn);
            for (const BackupRow& row : rows)
                store.record(row.key).put(txn, row.value);
        }
        // A portable setting the backup lacks ends up absent, while the ones that are not portable
        // stay as they were.
        for (const quarnel::RecordSnapshot& setting : stores.settings.find(txn)) {
            if (const QString* key = setting.key().textIf(); key && isPortableSetting(*key))
                stores.settings.record(*key).deleteRecord(txn);
        }
        for (const BackupRow& row : content.settings)
            stores.settings.record(row.key).put(txn, row.value);
        // Comes after the imported settings, so business_id ends up as backupId whatever they
        // held.
        if (adopt) {
            // Nothing pulled or queued under the former business id belongs to the adopted one.
            putSetting(txn, QStringLiteral("business_id"), backupId);
            stores.settings.record(QStringLiteral("sync_cursor")).deleteRecord(txn);
            stores.outbox.deleteRecords(txn);
        }
    });
    stores.customerOutbox.drop(db());
    // The ticket and the session refer to records that were just replaced, so somebody has to sign
    // in again with the restored users.
    current.ticket = OpenTicket{};
    setCurrentUser(std::nullopt);
    ensureSettings();
    reload();
}

} // namespace velto
