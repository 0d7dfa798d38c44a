#pragma once

#include <QString>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace velto::pervia {

// Record ids joined across lists of 100,000 records: the standard string hash over the id's
// characters is several times cheaper than the containers' seeded one. The views point into the
// snapshot's records, which outlive a run.
struct IdHash {
    std::size_t operator()(QStringView id) const noexcept {
        return std::hash<std::u16string_view>{}(std::u16string_view(id.utf16(), std::size_t(id.size())));
    }
};

using IdSet = std::unordered_set<QStringView, IdHash>;
template <typename Value> using IdMap = std::unordered_map<QStringView, Value, IdHash>;

} // namespace velto::pervia
