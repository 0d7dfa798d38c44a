#include "quarnel/json_codec.h"

#include "quarnel/api/errors.h"

#include <optional>

namespace quarnel {

namespace {

const QString timestampTag = QStringLiteral("@Timestamp");
const QString blobTag = QStringLiteral("@Blob");
const QString wrapperTag = QStringLiteral("@");

// A single entry whose key starts with "@" reads as a tagged value.
bool looksLikeTagged(const Map& map) {
    return map.size() == 1 && map.begin()->first.startsWith(QLatin1Char('@'));
}

// Each transform answers nothing when the value stays as it is, so unchanged maps and lists are
// shared rather than copied.
using Transform = std::optional<Value> (*)(const Value&);

std::optional<Map> transformEntries(const Map& map, Transform transform) {
    std::optional<Map> changed;
    for (const auto& [key, item] : map) {
        std::optional<Value> result = transform(item);
        if (result && !changed)
            changed = map;
        if (result)
            changed->insert(key, std::move(*result));
    }
    return changed;
}

std::optional<List> transformItems(const List& list, Transform transform) {
    std::optional<List> changed;
    for (qsizetype index = 0; index < list.size(); ++index) {
        std::optional<Value> result = transform(list.at(index));
        if (result && !changed)
            changed = list;
        if (result)
            changed->set(index, std::move(*result));
    }
    return changed;
}

std::optional<Value> encodeChanged(const Value& value) {
    switch (value.type()) {
    case Value::Type::Timestamp:
        return Map{{timestampTag, value.toTimestamp().toIso8601String()}};
    case Value::Type::Blob:
        return Map{{blobTag, value.toBlob().toBase64()}};
    case Value::Type::List:
        if (std::optional<List> list = transformItems(value.toList(), encodeChanged))
            return Value(std::move(*list));
        return std::nullopt;
    case Value::Type::Map: {
        const Map& map = value.toMap();
        // The wrapper's content is encoded too, so a tagged-looking map holding a Timestamp still
        // has a JSON form.
        std::optional<Map> entries = transformEntries(map, encodeChanged);
        if (looksLikeTagged(map))
            return Map{{wrapperTag, entries ? Value(std::move(*entries)) : value}};
        if (entries)
            return Value(std::move(*entries));
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<Value> decodeChanged(const Value& value);

// The value of a tag that an adapter reads; nothing when the content does not decode.
std::optional<Value> decodeTagged(const QString& tag, const Value& content) {
    const QString* text = content.textIf();
    if (text == nullptr)
        return std::nullopt;
    try {
        if (tag == timestampTag)
            return Timestamp::parse(*text);
        if (tag == blobTag)
            return Blob::fromBase64(*text);
    } catch (const Error&) {
        // A tag whose content does not read stays the map that was read.
    }
    return std::nullopt;
}

std::optional<Value> decodeChanged(const Value& value) {
    if (const List* list = value.listIf()) {
        if (std::optional<List> items = transformItems(*list, decodeChanged))
            return Value(std::move(*items));
        return std::nullopt;
    }
    const Map* map = value.mapIf();
    if (map == nullptr)
        return std::nullopt;
    if (looksLikeTagged(*map)) {
        const auto& [tag, content] = *map->begin();
        if (tag == wrapperTag) {
            const Map* wrapped = content.mapIf();
            if (wrapped == nullptr)
                return content;
            std::optional<Map> entries = transformEntries(*wrapped, decodeChanged);
            return entries ? Value(std::move(*entries)) : content;
        }
        if (std::optional<Value> decoded = decodeTagged(tag, content))
            return decoded;
    }
    if (std::optional<Map> entries = transformEntries(*map, decodeChanged))
        return Value(std::move(*entries));
    return std::nullopt;
}

} // namespace

const JsonEncodableCodec& JsonEncodableCodec::defaultCodec() {
    static const JsonEncodableCodec codec;
    return codec;
}

Value JsonEncodableCodec::encode(const Value& value) const {
    std::optional<Value> encoded = encodeChanged(value);
    return encoded ? std::move(*encoded) : value;
}

Value JsonEncodableCodec::decode(const Value& value) const {
    std::optional<Value> decoded = decodeChanged(value);
    return decoded ? std::move(*decoded) : value;
}

bool JsonEncodableCodec::supportsType(const Value& value) const {
    return value.isTimestamp() || value.isBlob();
}

} // namespace quarnel
