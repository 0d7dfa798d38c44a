/*
 * Takes the business id and the rows of a store out of a backup map, passing over whatever has the
 * wrong shape instead of raising an error, and strips the plain PIN from user records.
 */
#include "data/backup/backup_format.h"

#include "data/sync/remote_change.h"

namespace velto {

QString backupBusinessId(const quarnel::Map& backup) {
    return textOf(backup.value(u"businessId")).value_or(QString());
}

std::vector<BackupRow> backupRowsOf(const quarnel::Map& data, const QString& name) {
    std::vector<BackupRow> rows;
    const quarnel::List* list = data.value(name).listIf();
    if (!list)
        return rows;
    for (const quarnel::Value& element : *list) {
        const quarnel::Map* row = element.mapIf();
        if (!row)
            continue;
        const auto key = textOf(row->value(u"key"));
        const quarnel::Map* value = row->value(u"value").mapIf();
        if (key && value)
            rows.push_back({*key, *value});
    }
    return rows;
}

// The map is taken by value, so the caller's record keeps its PIN.
quarnel::Map withoutSecrets(const QString& storeName, quarnel::Map value) {
    if (storeName == QStringLiteral("users"))
        value.remove(u"pin");
    return value;
}

} // namespace velto
