#pragma once

#include "quarnel/api/meta.h"
#include "quarnel/api/value.h"

#include <QByteArray>
#include <QString>

namespace quarnel {

// The file line of a record: "key", then "deleted" true for a deletion (no value), "store" unless
// it is the main store, and the value in its JSON-encodable form.
// Appended to a buffer without the line end.
void appendRecordLine(QByteArray& out, const QString& storeName, const Value& key, const Value* value);
// The file line of a header.
QByteArray headerLine(const Meta& meta);

} // namespace quarnel
