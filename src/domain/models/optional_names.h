#pragma once

#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// The stored name of an optional enum value, or null when there is none.
template <typename Table, typename E>
quarnel::Value nameOrNull(const Table& names, const std::optional<E>& value) {
    return value ? quarnel::Value(names.name(*value)) : quarnel::Value();
}

} // namespace velto
