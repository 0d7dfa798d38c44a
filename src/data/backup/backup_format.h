#pragma once

#include "quarnel/api/store_ref.h"
#include "quarnel/api/value.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace velto {

// The only kind and version of backup there is.
inline QString backupSchema() {
    return QStringLiteral("velto-business-backup-v1");
}

// Whether a restore may take over the business of a backup made by another installation.
enum class BackupBusinessMatch {
    // Only a backup of this very business is restored.
    sameBusinessOnly,
    // The user typed the confirmation: an installation holding no business records of its own takes
    // the backup's business id.
    adoptOnEmptyInstallation,
};

// The main records of a backup, by the label the screen shows, in a fixed order.
using BackupCounts = std::vector<std::pair<QString, qint64>>;

// One record of a backup: its key in the store and its stored map.
struct BackupRow {
    QString key;
    quarnel::Map value;
};

// What a restore writes, checked before anything is deleted: the rows of every backup store in backup
// order, then the portable settings.
struct BackupContent {
    std::vector<std::pair<quarnel::StoreRef, std::vector<BackupRow>>> stores;
    std::vector<BackupRow> settings;
};

// The backup's "businessId" as text: a number by its digits, a missing value or null as "".
QString backupBusinessId(const quarnel::Map& backup);

// The rows under a name of the backup's "data", in order. Elements that are not objects with a key
// and a map value are no records and are left out; a name that holds no array gives none.
std::vector<BackupRow> backupRowsOf(const quarnel::Map& data, const QString& name);

// The record as a backup carries it: a legacy plain PIN never leaves the installation.
quarnel::Map withoutSecrets(const QString& storeName, quarnel::Map value);

} // namespace velto
