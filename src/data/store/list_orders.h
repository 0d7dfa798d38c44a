#pragma once

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

namespace velto {

// The display orders of the store's lists. Texts compare by UTF-16 code units, times by instant; equal
// keys keep the store's key order.
template <typename Record, typename Key> auto ascendingBy(Key Record::*key) {
    return [key](const Record& a, const Record& b) { return a.*key < b.*key; };
}

template <typename Record, typename Key> auto descendingBy(Key Record::*key) {
    return [key](const Record& a, const Record& b) { return b.*key < a.*key; };
}

// Sorts an order of positions and then moves each record once: records are large, and moving them
// through every step of the sort cost more than comparing them.
template <typename Record, typename Less> void sortList(std::vector<Record>& records, Less less) {
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order,
                             [&](std::size_t a, std::size_t b) { return less(records[a], records[b]); });
    std::vector<Record> sorted;
    sorted.reserve(records.size());
    for (const std::size_t position : order)
        sorted.push_back(std::move(records[position]));
    records = std::move(sorted);
}

} // namespace velto
