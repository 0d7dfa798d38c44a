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

// A transaction of several records starts with a header line that also tells how many record lines
// follow, so that a transaction cut off by a crash is recognised and left out as a whole. Readers
// that do not know the field take the line for a repeated header.
const QString& transactionLinesField();
QByteArray transactionStartLine(const Meta& meta, qsizetype recordLines);

} // namespace quarnel
