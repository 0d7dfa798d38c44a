/*
 * Pulls named top-level entries out of a record line with simdjson's on-demand parser, which goes
 * through the text once, front to back. The line's members are scanned for the value, the value's
 * members for the wanted names, and each hit becomes a value of its own before the scan moves on.
 * An empty optional, also given on a parse error, sends the caller to decoding the whole line.
 * Parser and buffer are reused between calls, so a reader can serve only one read at a time.
 */
#include "quarnel/record_fields.h"

#include "quarnel/json_codec.h"
#include "quarnel/json_text.h"
#include "quarnel/padded_copy.h"

#include <cstring>
#include <simdjson.h>
#include <string>
#include <vector>

namespace quarnel {

namespace ondemand = simdjson::ondemand;

class RecordFieldReader::Impl {
public:
    explicit Impl(const QStringList& names) {
        for (const QString& name : names) {
            // A text that is not valid UTF-16 is no key of any line.
            if (name.isValidUtf16())
                wanted.push_back({name.toUtf8().toStdString(), name});
        }
    }

    std::optional<Map> read(QByteArrayView recordLine) {
        ondemand::document document;
        ondemand::object line;
        // simdjson may read past the end of its input, hence a copy with spare room behind it. The
        // document refers to this buffer and to the parser, so neither may be reused before the
        // scan ends.
        const char* padded = paddedLine.copy(recordLine);
        if (parser.iterate(padded, std::size_t(recordLine.size()), paddedLine.capacity()).get(document) ||
            document.get_object().get(line))
            return std::nullopt;
        std::optional<Map> fields;
        // The scan continues after the value is read, since only the rest of the line shows
        // whether a second one follows. A line without a value, such as a deletion, ends with an
        // empty optional.
        for (auto field : line) {
            std::string_view key;
            if (field.unescaped_key().get(key))
                return std::nullopt;
            if (key != "value")
                continue;
            // The last of repeated values counts: leave that rare line to the whole decoding.
            if (fields)
                return std::nullopt;
            fields = readValue(field.value());
            if (!fields)
                return std::nullopt;
        }
        return fields;
    }

private:
    struct Name {
        std::string utf8;
        QString text;
    };

    std::optional<Map> readValue(ondemand::value value) {
        ondemand::object object;
        if (value.get_object().get(object))
            return std::nullopt;
        // With "a" wanted, {"a":"x","b":2} gives a map holding only "a". A value with none of the
        // names gives an empty map, which is a result and not a failure.
        Map map;
        bool first = true;
        for (auto field : object) {
            std::string_view key;
            if (field.unescaped_key().get(key))
                return std::nullopt;
            // Only a map whose keys start with "@" can read as a tagged value.
            if (first && key.starts_with('@'))
                return std::nullopt;
            first = false;
            const auto name =
                std::find_if(wanted.begin(), wanted.end(), [&](const Name& n) { return n.utf8 == key; });
            if (name == wanted.end())
                continue;
            std::optional<Value> entry = readEntry(field.value());
            if (!entry)
                return std::nullopt;
            // A repeated key takes the last value, as the whole decoding does.
            map.insert(name->text, std::move(*entry));
        }
        return map;
    }

    // Texts are read directly; other kinds go through the reader and the codec, as the whole value would.
    std::optional<Value> readEntry(ondemand::value value) {
        ondemand::json_type type;
        if (value.type().get(type))
            return std::nullopt;
        std::string_view json;
        ondemand::object object;
        ondemand::array array;
        switch (type) {
        case ondemand::json_type::string:
            if (value.get_string().get(json))
                return std::nullopt;
            return Value(QString::fromUtf8(json.data(), qsizetype(json.size())));
        // Taking the raw text consumes the whole nested map or list, so the outer scan resumes
        // behind it.
        case ondemand::json_type::object:
            if (value.get_object().get(object) || object.raw_json().get(json))
                return std::nullopt;
            break;
        case ondemand::json_type::array:
            if (value.get_array().get(array) || array.raw_json().get(json))
                return std::nullopt;
            break;
        default:
            json = value.raw_json_token();
        }
        return JsonEncodableCodec::defaultCodec().decode(
            valueParser.parse(QByteArrayView(json.data(), qsizetype(json.size()))));
    }

    std::vector<Name> wanted;
    ondemand::parser parser;
    PaddedCopy paddedLine;
    // Separate from the on-demand parser, whose state the outer scan still needs while an entry is
    // parsed.
    JsonParser valueParser;
};

RecordFieldReader::RecordFieldReader(const QStringList& names)
    : impl(std::make_unique<Impl>(names)) {}

RecordFieldReader::~RecordFieldReader() = default;

std::optional<Map> RecordFieldReader::read(QByteArrayView recordLine) {
    return impl->read(recordLine);
}

} // namespace quarnel
