/*
 * Counts the main records of a backup for display, reading only the length of each array. A store
 * the backup lacks counts as 0, but a backup without a "data" map gives an empty list.
 */
#include "data/store/velto_store.h"

namespace velto {

BackupCounts VeltoStore::backupCounts(const quarnel::Map& backup) {
    static const std::pair<const char*, const char*> counted[] = {
        {"Artículos", "items"},
        {"Clientes", "customers"},
        {"Ventas", "sales"},
        {"Órdenes de compra", "purchase_orders"},
        {"Preparaciones de compra", "purchase_plans"},
        {"Recetas", "recipes"},
        {"Producciones", "production_batches"},
        {"Citas", "appointments"},
        {"Usuarios", "users"},
    };
    BackupCounts counts;
    const quarnel::Map* data = backup.value(u"data").mapIf();
    if (!data)
        return counts;
    for (const auto& [label, storeName] : counted) {
        // Store names are plain ASCII, while the labels carry accents and need UTF-8.
        const quarnel::List* rows = data->value(QString::fromLatin1(storeName)).listIf();
        counts.emplace_back(QString::fromUtf8(label), rows ? rows->size() : 0);
    }
    return counts;
}

} // namespace velto
