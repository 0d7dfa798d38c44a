/*
 * Picks the singular or plural words for a number or a written quantity, and joins a count to its
 * noun.
 */
#include "core/count_text.h"

namespace velto {

QString forCount(qint64 count, QStringView one, QStringView other) {
    return (count == 1 ? one : other).toString();
}

QString countText(qint64 count, QStringView singular, QStringView plural) {
    return QString::number(count) + u' ' + forCount(count, singular, plural);
}

// Compares the characters, not the value: "1.0" takes the plural.
bool readsAsOne(QStringView quantity) {
    return quantity == u"1" || quantity == u"-1";
}

QString forQuantity(QStringView quantity, QStringView one, QStringView other) {
    return (readsAsOne(quantity) ? one : other).toString();
}

} // namespace velto
