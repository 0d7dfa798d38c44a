#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <ranges>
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

// The ids of the records, in their order.
template <std::ranges::sized_range Records> QStringList idsOf(const Records& records) {
    QStringList ids;
    ids.reserve(qsizetype(std::ranges::size(records)));
    for (const auto& record : records)
        ids.append(record.id);
    return ids;
}

// The record's id; none without a record.
template <typename Record> std::optional<QString> idOf(const std::optional<Record>& record) {
    return record ? std::optional(record->id) : std::nullopt;
}

} // namespace velto
