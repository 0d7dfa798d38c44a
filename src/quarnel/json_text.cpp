#include "quarnel/json_text.h"

#include "quarnel/api/errors.h"
#include "quarnel/padded_copy.h"

#include <QHash>
#include <bit>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstring>
#include <simdjson.h>

namespace quarnel {

// ---- Writing

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// Writes into the tail of a buffer through a raw cursor, growing the buffer geometrically, so a token
// costs no call into the buffer itself.
class JsonWriter {
public:
    explicit JsonWriter(QByteArray& out)
        : out(out)
        , base(out.data())
        , cursor(base + out.size())
        , limit(cursor) {}

    // Cuts the buffer to what was written.
    void finish() { out.resize(cursor - base); }

    void writeValue(const Value& value);

private:
    // The cursor, with room for `count` more bytes behind it.
    char* room(qsizetype count) {
        if (count > limit - cursor)
            grow(count);
        return cursor;
    }
    void grow(qsizetype count) {
        const qsizetype used = cursor - base;
        const qsizetype needed = used + count;
        if (needed > out.capacity())
            out.reserve(std::max(needed, 2 * out.capacity()));
        out.resize(std::min(out.capacity(), needed + 1024));
        base = out.data();
        cursor = base + used;
        limit = base + out.size();
    }
    void writeRaw(std::string_view text) {
        std::memcpy(room(qsizetype(text.size())), text.data(), text.size());
        cursor += text.size();
    }
    void writeChar(char c) {
        *room(1) = c;
        ++cursor;
    }
    void writeString(QStringView text);
    void writeDouble(const Value& value);

    QByteArray& out;
    char* base;
    char* cursor;
    char* limit;
};

// Whether four UTF-16 units, read as one word, are all printable ASCII other than the quotation mark
// and the backslash: such units are written as they are.
bool isPlainAscii(quint64 units) {
    constexpr quint64 ones = 0x0001'0001'0001'0001;
    constexpr quint64 highBits = 0x8000'8000'8000'8000;
    if ((units & (ones * 0xFF80)) != 0)
        return false;
    const auto hasBelow = [&](quint64 word, quint64 bound) {
        return ((word - ones * bound) & ~word & highBits) != 0;
    };
    const auto hasUnit = [&](char16_t unit) { return hasBelow(units ^ (ones * unit), 1); };
    return !hasBelow(units, 0x20) && !hasUnit(u'"') && !hasUnit(u'\\');
}

// Writes the low byte of each of four UTF-16 units read as one word.
void writeLowBytes(char* p, quint64 word) {
    if constexpr (std::endian::native == std::endian::little) {
        const auto bytes = quint32((word & 0xFF) | ((word >> 8) & 0xFF00) | ((word >> 16) & 0xFF'0000) |
                                   ((word >> 24) & 0xFF00'0000));
        std::memcpy(p, &bytes, sizeof bytes);
    } else {
        for (int k = 0; k < 4; ++k)
            p[k] = char(word >> (48 - 16 * k));
    }
}

char* writeEscape(char* p, char16_t c) {
    *p++ = '\\';
    switch (c) {
    case u'"':
        *p++ = '"';
        break;
    case u'\\':
        *p++ = '\\';
        break;
    case u'\b':
        *p++ = 'b';
        break;
    case u'\f':
        *p++ = 'f';
        break;
    case u'\n':
        *p++ = 'n';
        break;
    case u'\r':
        *p++ = 'r';
        break;
    case u'\t':
        *p++ = 't';
        break;
    default:
        *p++ = 'u';
        *p++ = '0';
        *p++ = '0';
        *p++ = hexDigits[c >> 4];
        *p++ = hexDigits[c & 0xF];
    }
    return p;
}

// The text as a JSON string: UTF-8, escaping only the quotation mark, the backslash and control
// characters. A lone surrogate has no UTF-8 form and becomes U+FFFD, as in every UTF-8 conversion.
void JsonWriter::writeString(QStringView text) {
    // At most six bytes per code unit (a control character escape).
    char* p = room(text.size() * 6 + 2);
    *p++ = '"';
    const char16_t* units = text.utf16();
    const qsizetype count = text.size();
    qsizetype i = 0;
    while (i < count) {
        for (quint64 word = 0; i + 4 <= count; i += 4, p += 4) {
            std::memcpy(&word, units + i, sizeof word);
            if (!isPlainAscii(word))
                break;
            writeLowBytes(p, word);
        }
        if (i == count)
            break;
        const char16_t c = units[i++];
        if (c < 0x80) {
            if (c >= 0x20 && c != u'"' && c != u'\\')
                *p++ = char(c);
            else
                p = writeEscape(p, c);
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i < count && QChar::isLowSurrogate(units[i])) {
            const char32_t code = QChar::surrogateToUcs4(c, units[i++]);
            *p++ = char(0xF0 | (code >> 18));
            *p++ = char(0x80 | ((code >> 12) & 0x3F));
            *p++ = char(0x80 | ((code >> 6) & 0x3F));
            *p++ = char(0x80 | (code & 0x3F));
        } else {
            const char16_t unit = QChar::isSurrogate(c) ? char16_t(QChar::ReplacementCharacter) : c;
            *p++ = char(0xE0 | (unit >> 12));
            *p++ = char(0x80 | ((unit >> 6) & 0x3F));
            *p++ = char(0x80 | (unit & 0x3F));
        }
    }
    *p++ = '"';
    cursor = p;
}

[[noreturn]] void refuse(const Value& value) {
    throw ArgumentError(
        QStringLiteral("type %1 not supported in JSON text: %2").arg(value.typeName(), valueToText(value)));
}

void JsonWriter::writeDouble(const Value& value) {
    const double number = value.toDouble();
    if (!std::isfinite(number))
        refuse(value);
    char* p = room(32);
    char* end = std::to_chars(p, p + 30, number).ptr;
    // Written without a point or an exponent it would read back as an integer.
    if (std::find_if(p, end, [](char c) { return c == '.' || c == 'e'; }) == end) {
        *end++ = '.';
        *end++ = '0';
    }
    cursor = end;
}

void JsonWriter::writeValue(const Value& value) {
    switch (value.type()) {
    case Value::Type::Null:
        writeRaw("null");
        return;
    case Value::Type::Bool:
        writeRaw(value.toBool() ? std::string_view("true") : std::string_view("false"));
        return;
    case Value::Type::Int: {
        char* p = room(24);
        cursor = std::to_chars(p, p + 24, value.toInt()).ptr;
        return;
    }
    case Value::Type::Double:
        writeDouble(value);
        return;
    case Value::Type::Text:
        writeString(*value.textIf());
        return;
    case Value::Type::List: {
        writeChar('[');
        bool first = true;
        for (const Value& item : *value.listIf()) {
            if (!first)
                writeChar(',');
            first = false;
            writeValue(item);
        }
        writeChar(']');
        return;
    }
    case Value::Type::Map: {
        writeChar('{');
        bool first = true;
        for (const auto& [key, item] : *value.mapIf()) {
            if (!first)
                writeChar(',');
            first = false;
            writeString(key);
            writeChar(':');
            writeValue(item);
        }
        writeChar('}');
        return;
    }
    case Value::Type::Timestamp:
    case Value::Type::Blob:
        refuse(value);
    }
}

} // namespace

void appendJson(QByteArray& out, const Value& value) {
    const qsizetype start = out.size();
    JsonWriter writer(out);
    try {
        writer.writeValue(value);
        writer.finish();
    } catch (...) {
        out.truncate(start);
        throw;
    }
}

QByteArray writeJson(const Value& value) {
    QByteArray out;
    appendJson(out, value);
    return out;
}

// ---- Reading

namespace {

// Whether a record's value can stay in its line until it is read: the codec reads null and a map
// whose first key starts with "@" as something else.
bool isLeftInText(simdjson::dom::element value) {
    using Type = simdjson::dom::element_type;
    if (value.type() == Type::NULL_VALUE)
        return false;
    if (value.type() != Type::OBJECT)
        return true;
    const simdjson::dom::object object = value.get_object().value_unsafe();
    return object.begin() == object.end() || !(*object.begin()).key.starts_with('@');
}

} // namespace

class JsonParser::Impl {
public:
    Value parse(QByteArrayView text);
    JsonParser::Line parseLine(QByteArrayView text, Padding padding);

private:
    // Keys longer than this are not worth keeping; the caches stay bounded for maps keyed by ids.
    static constexpr std::size_t maxCachedKeyLength = 64;
    static constexpr qsizetype maxCachedKeys = 4096;
    static constexpr std::size_t maxKeyPositions = 512;

    struct CachedKey {
        std::string utf8;
        QString text;
    };

    std::optional<JsonParser::PlainRecord> plainRecord(simdjson::dom::object line);
    QString storeText(std::string_view name);
    simdjson::dom::element parseElement(QByteArrayView text, Padding padding = Padding::none);
    Value toValue(simdjson::dom::element element);
    // With leftEntry, an entry of that key whose value `leave` accepts is not built but read as true;
    // leftInText tells whether the entry that counts (the last of that key) was left.
    Value toMap(simdjson::dom::object object, std::string_view leftEntry = {},
                bool (*leave)(simdjson::dom::element) = nullptr, bool* leftInText = nullptr);
    // The text of a key; `shared` tells whether it is the one shared text of that key, so that two
    // shared keys are equal exactly when they share their text.
    QString keyText(std::string_view key, bool& shared);

    simdjson::dom::parser parser;
    PaddedCopy paddedText;
    // Lines of one store repeat the same keys in the same order: the key met at the same position of
    // the previous text is usually the one, and one shared text per key saves an allocation each.
    std::vector<CachedKey> keysByPosition;
    std::size_t keyPosition = 0;
    QHash<QByteArray, QString> knownKeys;
    std::string lastStoreName;
    QString lastStoreText;
};

namespace {

// Tells whether an object repeats a key while its map is built. Each cached key has one shared text and
// a key equal to a cached one is always given that text, so shared keys are told apart by address: a
// small bit mask of addresses rules out nearly every key without a search. Other keys are searched by
// text.
class RepeatedKeys {
public:
    bool contains(const Map& map, const QString& key, bool shared) {
        if (!shared)
            return map.contains(key);
        const QChar* characters = key.constData();
        const std::size_t bit = (reinterpret_cast<std::uintptr_t>(characters) >> 4) % seen.size();
        if (!seen.test(bit)) {
            seen.set(bit);
            return false;
        }
        return std::any_of(map.begin(), map.end(),
                           [&](const Map::Entry& entry) { return entry.first.constData() == characters; });
    }

private:
    std::bitset<256> seen;
};

} // namespace

QString JsonParser::Impl::keyText(std::string_view key, bool& shared) {
    shared = true;
    const std::size_t position = keyPosition++;
    if (position < keysByPosition.size() && keysByPosition[position].utf8 == key)
        return keysByPosition[position].text;
    shared = false;
    if (key.size() > maxCachedKeyLength)
        return QString::fromUtf8(key.data(), qsizetype(key.size()));
    const QByteArray lookup = QByteArray::fromRawData(key.data(), qsizetype(key.size()));
    auto found = knownKeys.constFind(lookup);
    if (found == knownKeys.cend()) {
        const QString text = QString::fromUtf8(key.data(), qsizetype(key.size()));
        if (knownKeys.size() >= maxCachedKeys)
            return text;
        found = knownKeys.insert(QByteArray(key.data(), qsizetype(key.size())), text);
    }
    shared = true;
    if (position < keysByPosition.size())
        keysByPosition[position] = {std::string(key), found.value()};
    else if (position == keysByPosition.size() && position < maxKeyPositions)
        keysByPosition.push_back({std::string(key), found.value()});
    return found.value();
}

Value JsonParser::Impl::toMap(simdjson::dom::object object, std::string_view leftEntry,
                              bool (*leave)(simdjson::dom::element), bool* leftInText) {
    Map map;
    map.reserve(qsizetype(object.size()));
    RepeatedKeys repeated;
    for (const simdjson::dom::key_value_pair field : object) {
        bool shared = false;
        QString key = keyText(field.key, shared);
        const bool left = leave && field.key == leftEntry && leave(field.value);
        if (leave && field.key == leftEntry)
            *leftInText = left;
        Value value = left ? Value(true) : toValue(field.value);
        // A repeated key keeps its first place and takes the last value, as Map::insert does.
        if (repeated.contains(map, key, shared))
            map.insert(key, std::move(value));
        else
            map.appendNew(std::move(key), std::move(value));
    }
    return map;
}

Value JsonParser::Impl::toValue(simdjson::dom::element element) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::OBJECT:
        return toMap(element.get_object().value_unsafe());
    case Type::ARRAY: {
        const simdjson::dom::array array = element.get_array().value_unsafe();
        List list;
        list.reserve(qsizetype(array.size()));
        for (const simdjson::dom::element item : array)
            list.append(toValue(item));
        return list;
    }
    case Type::STRING: {
        const std::string_view text = element.get_string().value_unsafe();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    case Type::INT64:
        return qint64(element.get_int64().value_unsafe());
    case Type::UINT64:
        return double(element.get_uint64().value_unsafe());
    case Type::DOUBLE:
        return element.get_double().value_unsafe();
    case Type::BOOL:
        return element.get_bool().value_unsafe();
    case Type::NULL_VALUE:
        return Value();
    }
    return Value();
}

simdjson::dom::element JsonParser::Impl::parseElement(QByteArrayView text, Padding padding) {
    static_assert(simdjson::SIMDJSON_PADDING <= 64);
    // The parser reads up to SIMDJSON_PADDING bytes past the end: without them, parse a padded copy.
    const char* padded = padding == Padding::followsText ? text.data() : paddedText.copy(text);
    keyPosition = 0;
    const simdjson::simdjson_result<simdjson::dom::element> result =
        parser.parse(padded, std::size_t(text.size()), false);
    if (result.error() != simdjson::SUCCESS)
        throw FormatError(QStringLiteral("invalid JSON: ") +
                          QString::fromUtf8(simdjson::error_message(result.error())));
    return result.value_unsafe();
}

Value JsonParser::Impl::parse(QByteArrayView text) {
    return toValue(parseElement(text));
}

QString JsonParser::Impl::storeText(std::string_view name) {
    if (name != lastStoreName || lastStoreText.isNull()) {
        lastStoreName = name;
        lastStoreText = QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    return lastStoreText;
}

std::optional<JsonParser::PlainRecord> JsonParser::Impl::plainRecord(simdjson::dom::object line) {
    using Type = simdjson::dom::element_type;
    std::optional<simdjson::dom::element> key;
    std::optional<simdjson::dom::element> store;
    std::optional<simdjson::dom::element> deleted;
    std::optional<simdjson::dom::element> value;
    // A repeated entry counts with its last value, as in a map.
    for (const simdjson::dom::key_value_pair field : line) {
        if (field.key == "key")
            key = field.value;
        else if (field.key == "store")
            store = field.value;
        else if (field.key == "deleted")
            deleted = field.value;
        else if (field.key == "value")
            value = field.value;
    }
    if (!key)
        return std::nullopt;
    PlainRecord record;
    if (key->type() == Type::STRING) {
        const std::string_view text = key->get_string().value_unsafe();
        record.key = QString::fromUtf8(text.data(), qsizetype(text.size()));
    } else if (key->type() == Type::INT64) {
        record.key = qint64(key->get_int64().value_unsafe());
    } else {
        return std::nullopt;
    }
    if (store && store->type() == Type::STRING)
        record.store = storeText(store->get_string().value_unsafe());
    else if (store && store->type() != Type::NULL_VALUE)
        return std::nullopt;
    if (deleted && deleted->type() == Type::BOOL)
        record.deleted = deleted->get_bool().value_unsafe();
    else if (deleted && deleted->type() != Type::NULL_VALUE)
        return std::nullopt;
    if (!record.deleted && (!value || !isLeftInText(*value)))
        return std::nullopt;
    return record;
}

JsonParser::Line JsonParser::Impl::parseLine(QByteArrayView text, Padding padding) {
    const simdjson::dom::element root = parseElement(text, padding);
    if (root.type() != simdjson::dom::element_type::OBJECT)
        return {std::nullopt, toValue(root), false};
    const simdjson::dom::object object = root.get_object().value_unsafe();
    Line line;
    line.record = plainRecord(object);
    if (line.record)
        return line;
    line.value = toMap(object, "value", isLeftInText, &line.valueLeftInText);
    return line;
}

JsonParser::JsonParser()
    : impl(std::make_unique<Impl>()) {}

JsonParser::~JsonParser() = default;

Value JsonParser::parse(QByteArrayView text) {
    return impl->parse(text);
}

JsonParser::Line JsonParser::parseLine(QByteArrayView text, Padding padding) {
    return impl->parseLine(text, padding);
}

} // namespace quarnel
