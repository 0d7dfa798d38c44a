/*
 * Holds a record's value either decoded or as its file line, and parses the line anew at each
 * decode().
 */
#include "quarnel/stored_value.h"

#include "quarnel/json_codec.h"
#include "quarnel/json_text.h"

namespace quarnel {

StoredValue StoredValue::inLine(QByteArrayView recordLine) {
    return StoredValue(recordLine);
}

Value StoredValue::decode() const {
    if (const Value* value = decodedIf())
        return *value;
    // The parser keeps its buffers and key texts between lines.
    thread_local JsonParser parser;
    // std::get can't throw here: decodedIf() has already ruled out the other alternative.
    const Value line = parser.parse(std::get<QByteArrayView>(data));
    return JsonEncodableCodec::defaultCodec().decode(line.toMap().value(u"value"));
}

QByteArrayView StoredValue::line() const {
    const QByteArrayView* recordLine = std::get_if<QByteArrayView>(&data);
    return recordLine ? *recordLine : QByteArrayView();
}

} // namespace quarnel
