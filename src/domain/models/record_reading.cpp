/*
 * Reads loosely stored dates and converts between value lists and text lists for the record
 * classes.
 */
#include "domain/models/record_reading.h"

#include "core/clock.h"

namespace velto {

std::optional<DateTime> optLenientDateTime(const MapReader& reader, QStringView key) {
    const std::optional<QString> text = reader.optTextOrNone(key);
    return text ? DateTime::tryParse(*text) : std::nullopt;
}

DateTime dateTimeOrNow(const MapReader& reader, QStringView key) {
    if (std::optional<DateTime> parsed = optLenientDateTime(reader, key))
        return *parsed;
    // The clock is read on every call, so reading the same undated record twice can give two
    // different times.
    return now();
}

QStringList textRenderings(const List& list) {
    QStringList texts;
    texts.reserve(list.size());
    for (const Value& element : list)
        texts.append(quarnel::valueToText(element));
    return texts;
}

QStringList textsOf(const List& list) {
    // The result can be shorter than the list: "A7", 12, null gives just "A7", where
    // textRenderings gives three texts.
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
