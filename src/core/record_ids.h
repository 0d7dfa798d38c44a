#pragma once

#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

namespace velto {

// The first record whose `id` is the given one; none for no id or no such record.
template <typename Record>
const Record* firstWithId(const std::vector<Record>& records, const std::optional<QString>& id) {
    if (!id)
        return nullptr;
    const auto found = std::ranges::find(records, *id, &Record::id);
    return found == records.end() ? nullptr : &*found;
}

// The record's id; none without a record.
template <typename Record> std::optional<QString> idOf(const std::optional<Record>& record) {
    return record ? std::optional(record->id) : std::nullopt;
}

} // namespace velto
