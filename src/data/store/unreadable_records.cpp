/*
 * Logs each refused record the first time it is met and remembers it, so repeated reloads do not
 * fill the log.
 */
#include "data/store/unreadable_records.h"

Q_LOGGING_CATEGORY(veltoStoreLog, "velto.store")

namespace velto {

void UnreadableRecords::skip(const QString& storeName, const quarnel::Value& key) {
    const QString keyText = quarnel::valueToText(key);
    // The line feed keeps store "ab" with key "c" apart from store "a" with key "bc".
    if (logged.contains(storeName + QLatin1Char('\n') + keyText))
        return;
    logged.insert(storeName + QLatin1Char('\n') + keyText);
    qCWarning(veltoStoreLog).noquote()
        << "Skipped an unreadable record of store" << storeName << "with key" << keyText;
}

} // namespace velto
