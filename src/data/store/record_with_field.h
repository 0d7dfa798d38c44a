#pragma once

#include "quarnel/api/value.h"

namespace velto {

// A copy of the record with one field set.
inline quarnel::Map withField(quarnel::Map record, const QString& key, const quarnel::Value& value) {
    record.insert(key, value);
    return record;
}

} // namespace velto
