/*
 * Decides which values can be record keys, and gives the ordering and hash that the store's
 * committed map and staged index are built on.
 */
#include "quarnel/record_key.h"

#include "quarnel/api/errors.h"
#include "quarnel/value_rules.h"

#include <QHashFunctions>

namespace quarnel {

bool isRecordKey(const Value& key) {
    return key.isText() || key.isInt();
}

void checkRecordKey(const Value& key) {
    if (!isRecordKey(key))
        throw ArgumentError(QStringLiteral("invalid key %1").arg(valueToText(key)), QStringLiteral("key"));
}

bool RecordKeyLess::operator()(const Value& a, const Value& b) const {
    const QString* textA = a.textIf();
    const QString* textB = b.textIf();
    if (textA && textB)
        return *textA < *textB;
    return compareKey(a, b) < 0;
}

size_t RecordKeyHash::operator()(const Value& key) const noexcept {
    if (const QString* text = key.textIf())
        return qHash(*text);
    // A value of another kind hashes to 0, which is valid but makes them all collide. The "::"
    // reaches Qt's overloads even where a qHash declared in this namespace would hide them.
    return key.isInt() ? ::qHash(key.toInt()) : 0;
}

} // namespace quarnel
