/*
 * Looks up fields of a snapshot by the same rules that queries use, and formats it as the
 * reference followed by the value.
 */
#include "quarnel/api/record_snapshot.h"

#include "quarnel/query_match.h"
#include "quarnel/value_rules.h"

namespace quarnel {

Value RecordSnapshot::operator[](QStringView field) const {
    return recordFieldValue(recordRef.key(), storedValue, field);
}

QString RecordSnapshot::toString() const {
    return recordRef.toString() + QLatin1Char(' ') + valueToText(storedValue);
}

} // namespace quarnel
