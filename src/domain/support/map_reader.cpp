/*
 * Reads typed values out of a map in layers that all rest on raw(). Required readers go through
 * present(), which turns a null into a TypeError, and then test the type. The opt readers ask
 * hasValue first and hand over to the required reader, so only absence is forgiven; the lenient
 * ones test the raw value and fall back. The reader keeps a reference to the map, not a copy, so
 * the map must outlive it. The free functions at the end add shared date and whole-number rules
 * and turn lists into texts and back.
 */
#include "domain/support/map_reader.h"

#include <cmath>

namespace velto {

namespace {
// The whole part of a stored double, or none when it lies outside the 64-bit range (NaN included),
// where the cast would be undefined.
std::optional<qint64> truncated(double number) {
    // A double holds 2^63 exactly but not the largest qint64, 2^63 - 1, so the upper bound is
    // exclusive while the lower one is inclusive.
    constexpr double limit = 9223372036854775808.0; // 2^63
    const double whole = std::trunc(number);
    // Written as a negated range so that NaN, for which both comparisons are false, is rejected
    // too.
    if (!(whole >= -limit && whole < limit))
        return std::nullopt;
    return qint64(whole);
}
} // namespace

void MapReader::wrongType(QStringView key, const Value& found, const char* expected) {
    throw TypeError(QStringLiteral("key \"%1\": expected %2, got %3")
                        .arg(key, QLatin1String(expected), found.typeName()));
}

const Value& MapReader::present(QStringView key, const char* expected) const {
    const Value& value = raw(key);
    // wrongType never returns, so the callers can go on to test the type of a value that is not
    // null.
    if (value.isNull())
        wrongType(key, value, expected);
    return value;
}

QString MapReader::text(QStringView key) const {
    const Value& value = present(key, "String");
    if (!value.isText())
        wrongType(key, value, "String");
    return value.toText();
}

double MapReader::number(QStringView key) const {
    const Value& value = present(key, "num");
    if (!value.isNumber())
        wrongType(key, value, "num");
    return value.toDouble();
}

qint64 MapReader::integer(QStringView key) const {
    const Value& value = present(key, "num");
    // Integers are returned directly, because a trip through double would lose digits above 2^53.
    if (value.isInt())
        return value.toInt();
    if (!value.isDouble())
        wrongType(key, value, "num");
    // 2.9 gives 2 and -2.9 gives -2, while 1e19 does not fit and is reported as a wrong type with
    // "int" expected.
    const std::optional<qint64> whole = truncated(value.toDouble());
    if (!whole)
        wrongType(key, value, "int");
    return *whole;
}

bool MapReader::boolean(QStringView key) const {
    const Value& value = present(key, "bool");
    if (!value.isBool())
        wrongType(key, value, "bool");
    return value.toBool();
}

Map MapReader::map(QStringView key) const {
    const Value& value = present(key, "Map");
    if (!value.isMap())
        wrongType(key, value, "Map");
    return value.toMap();
}

List MapReader::list(QStringView key) const {
    const Value& value = present(key, "List");
    if (!value.isList())
        wrongType(key, value, "List");
    return value.toList();
}

DateTime MapReader::dateTime(QStringView key) const {
    // A missing or non-text value already fails in text(), before any parsing starts.
    return readDateTimeStrict(text(key));
}

QString MapReader::optText(QStringView key, const QString& fallback) const {
    return optTextOrNone(key).value_or(fallback);
}

std::optional<QString> MapReader::optTextOrNone(QStringView key) const {
    if (!hasValue(key))
        return std::nullopt;
    return text(key);
}

double MapReader::optNumber(QStringView key, double fallback) const {
    return optNumberOrNone(key).value_or(fallback);
}

std::optional<double> MapReader::optNumberOrNone(QStringView key) const {
    if (!hasValue(key))
        return std::nullopt;
    return number(key);
}

qint64 MapReader::optInteger(QStringView key, qint64 fallback) const {
    return optIntegerOrNone(key).value_or(fallback);
}

std::optional<qint64> MapReader::optIntegerOrNone(QStringView key) const {
    if (!hasValue(key))
        return std::nullopt;
    return integer(key);
}

bool MapReader::optBool(QStringView key, bool fallback) const {
    return hasValue(key) ? boolean(key) : fallback;
}

List MapReader::optList(QStringView key) const {
    return hasValue(key) ? list(key) : List();
}

std::optional<Map> MapReader::optMap(QStringView key) const {
    if (!hasValue(key))
        return std::nullopt;
    return map(key);
}

std::optional<DateTime> MapReader::optDateTime(QStringView key) const {
    if (!hasValue(key))
        return std::nullopt;
    return dateTime(key);
}

QString MapReader::lenientText(QStringView key, const QString& fallback) const {
    const QString* value = raw(key).textIf();
    return value ? *value : fallback;
}

double MapReader::lenientNumber(QStringView key, double fallback) const {
    const Value& value = raw(key);
    return value.isNumber() ? value.toDouble() : fallback;
}

std::optional<DateTime> MapReader::lenientDateTime(QStringView key) const {
    const QString* value = raw(key).textIf();
    return value ? readDateTime(*value) : std::nullopt;
}

std::optional<DateTime> optLenientDateTime(const MapReader& reader, QStringView key) {
    // A missing key and an unreadable date both end as none, but a number stored under the key
    // still throws here.
    const std::optional<QString> text = reader.optTextOrNone(key);
    return text ? readDateTime(*text) : std::nullopt;
}

std::optional<qint64> optWholeNumber(const MapReader& reader, QStringView key) {
    const Value& value = reader.raw(key);
    if (value.isNull())
        return std::nullopt;
    // A stored double 3.0 is refused here, whereas integer() would return 3.
    if (!value.isInt())
        MapReader::wrongType(key, value, "int");
    return value.toInt();
}

DateTime dateTimeOr(const MapReader& reader, QStringView key, const DateTime& fallback) {
    return optLenientDateTime(reader, key).value_or(fallback);
}

// Gives one text per element, so positions match those of the list; textsOf can return fewer.
QStringList textRenderings(const List& list) {
    QStringList texts;
    texts.reserve(list.size());
    for (const Value& element : list)
        texts.append(quarnel::valueToText(element));
    return texts;
}

QStringList textsOf(const List& list) {
    QStringList texts;
    for (const Value& element : list) {
        if (const QString* text = element.textIf())
            texts.append(*text);
    }
    return texts;
}

List textList(const QStringList& texts) {
    List list;
    list.reserve(texts.size());
    for (const QString& text : texts)
        list.append(text);
    return list;
}

} // namespace velto
