/*
 * Turns a header's metadata into a map, where a missing format version is null but a missing codec
 * signature leaves no entry.
 */
#include "quarnel/api/meta.h"

namespace quarnel {

Map Meta::toMap() const {
    Map map{{QStringLiteral("version"), version},
            {QStringLiteral("quarnel"), formatVersion ? Value(*formatVersion) : Value()}};
    if (codecSignature)
        map.insert(QStringLiteral("codec"), *codecSignature);
    return map;
}

QString Meta::toString() const {
    return valueToText(Value(toMap()));
}

} // namespace quarnel
