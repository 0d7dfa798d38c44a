/*
 * Builds the JSON lines for records, headers and transaction starts. Record lines are assembled
 * piece by piece in the caller's buffer, the other two from the meta's map.
 */
#include "quarnel/record_lines.h"

#include "quarnel/api/store_ref.h"
#include "quarnel/json_codec.h"
#include "quarnel/json_text.h"

namespace quarnel {

// A null value pointer marks a deletion: deleting key 5 from the main store appends
// {"key":5,"deleted":true}.
void appendRecordLine(QByteArray& line, const QString& storeName, const Value& key, const Value* value) {
    line += "{\"key\":";
    appendJson(line, key);
    if (!value)
        line += ",\"deleted\":true";
    if (storeName != mainStoreName()) {
        line += ",\"store\":";
        appendJson(line, Value(storeName));
    }
    if (value) {
        line += ",\"value\":";
        appendJson(line, JsonEncodableCodec::defaultCodec().encode(*value));
    }
    line += '}';
}

QByteArray headerLine(const Meta& meta) {
    return writeJson(Value(meta.toMap()));
}

const QString& transactionLinesField() {
    static const QString field = QStringLiteral("lines");
    return field;
}

QByteArray transactionStartLine(const Meta& meta, qsizetype recordLines) {
    // Inserting the count replaces an entry of the same name in this local map; the meta itself
    // stays unchanged.
    Map line = meta.toMap();
    line.insert(transactionLinesField(), qint64(recordLines));
    return writeJson(Value(line));
}

} // namespace quarnel
