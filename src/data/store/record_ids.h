#pragma once

#include <QStringList>
#include <vector>

namespace velto {

// The ids of the records, in their order.
template <typename Record> QStringList idsOf(const std::vector<Record>& records) {
    QStringList ids;
    ids.reserve(qsizetype(records.size()));
    for (const Record& record : records)
        ids.append(record.id);
    return ids;
}

} // namespace velto
