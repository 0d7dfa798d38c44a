#pragma once

#include <algorithm>
#include <functional>

namespace velto {

// The display orders of the store's lists. Texts compare by UTF-16 code units, times by instant; equal
// keys keep the store's key order.
template <typename Record, typename Key> auto ascendingBy(Key Record::*key) {
    return [key](const Record& a, const Record& b) { return a.*key < b.*key; };
}

template <typename Record, typename Key> auto descendingBy(Key Record::*key) {
    return [key](const Record& a, const Record& b) { return b.*key < a.*key; };
}

template <typename Record, typename Less> void sortList(std::vector<Record>& records, Less less) {
    std::stable_sort(records.begin(), records.end(), less);
}

} // namespace velto
