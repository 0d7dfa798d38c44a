#pragma once

#include "core/date_time.h"
#include "quarnel/api/value.h"

namespace velto {

// Reads a backup row with the reader of its store's records and raises what that reader raises, so
// that a damaged backup is refused before anything is replaced. Readers that fill a missing time take
// `readAt`.
void checkBackupRecord(const QString& storeName, const quarnel::Map& value, const DateTime& readAt);
// The payment methods and pipeline stages records go through their readers; other settings are
// plain values.
void checkBackupSetting(const QString& key, const quarnel::Map& value);

} // namespace velto
