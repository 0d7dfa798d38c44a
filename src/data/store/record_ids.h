#pragma once

#include <QStringList>
#include <ranges>

namespace velto {

// The ids of the records, in their order.
template <std::ranges::sized_range Records> QStringList idsOf(const Records& records) {
    QStringList ids;
    ids.reserve(qsizetype(std::ranges::size(records)));
    for (const auto& record : records)
        ids.append(record.id);
    return ids;
}

} // namespace velto
