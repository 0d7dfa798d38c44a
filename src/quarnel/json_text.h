#pragma once

#include "quarnel/api/value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <optional>

namespace quarnel {

// The compact JSON text of a value: keys in map order, no blanks, escapes only for the quotation mark,
// the backslash and control characters, every other character as itself in UTF-8, integers as
// integers and doubles in their shortest round-trip form with ".0" or an exponent, so 10.0 stays a
// double. Raises ArgumentError for a NaN or infinite double and for a Timestamp or a Blob (encode
// those with JsonEncodableCodec first).
QByteArray writeJson(const Value& value);
// The same, appended to a buffer (nothing is appended when it raises).
void appendJson(QByteArray& out, const Value& value);

// Reads JSON text into values: object keys keep their order, integers that fit 64 bits stay integers,
// every other number is a double. Raises FormatError for text that is not one valid JSON value.
// Keep one parser for many texts: it reuses its buffers and the texts of repeated keys.
class JsonParser {
public:
    JsonParser();
    ~JsonParser();
    JsonParser(const JsonParser&) = delete;
    JsonParser& operator=(const JsonParser&) = delete;

    Value parse(QByteArrayView text);

    // A record line whose entries the codec leaves as they are: a text or integer "key", a text or
    // null "store", a boolean or null "deleted", and, unless deleted, a "value" left in the text
    // (see Line). Other entries are ignored, as in any record line.
    struct PlainRecord {
        Value key;
        // Nothing for the main store. Lines of one store share the text of its name.
        std::optional<QString> store;
        bool deleted = false;
    };

    // A line of the database file. A plain record line is read into `record` without building the
    // line. Any other line is parsed into `value` as by parse, except for the top-level object's
    // "value" entry when it is neither null nor an object whose first key starts with "@" (which the
    // codec may turn into something else): that entry is checked but not built. It reads as true,
    // and valueLeftInText tells, so that the caller keeps the text and builds the value when it is
    // read. A text followed by 64 readable bytes (as a file line is) can be parsed where it lies.
    struct Line {
        std::optional<PlainRecord> record;
        Value value;
        bool valueLeftInText = false;
    };
    enum class Padding { none, followsText };
    Line parseLine(QByteArrayView text, Padding padding = Padding::none);

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace quarnel
