#pragma once

#include <cstddef>
#include <iterator>
#include <ranges>
#include <span>
#include <stdexcept>
#include <vector>

namespace velto {

// A read-only walk, newest first, over records kept oldest first.
template <typename Record> using NewestFirstView = std::ranges::reverse_view<std::span<const Record>>;

// A list read newest first and kept oldest first: a new record joins at the end of what is kept
// instead of moving every record before it, which in a long history is most of a write's cost.
template <typename Record> class NewestFirst {
public:
    using value_type = Record;
    using iterator = std::reverse_iterator<typename std::vector<Record>::iterator>;
    using const_iterator = std::reverse_iterator<typename std::vector<Record>::const_iterator>;

    NewestFirst() = default;
    // The records in their reading order, newest first.
    NewestFirst(std::initializer_list<Record> newestFirst)
        : kept(std::rbegin(newestFirst), std::rend(newestFirst)) {}

    iterator begin() { return kept.rbegin(); }
    iterator end() { return kept.rend(); }
    const_iterator begin() const { return kept.rbegin(); }
    const_iterator end() const { return kept.rend(); }

    std::size_t size() const { return kept.size(); }
    bool empty() const { return kept.empty(); }
    const Record& front() const { return kept.back(); }
    const Record& operator[](std::size_t position) const { return kept[kept.size() - 1 - position]; }
    const Record& at(std::size_t position) const {
        if (position >= kept.size())
            throw std::out_of_range("NewestFirst::at");
        return (*this)[position];
    }

    NewestFirstView<Record> view() const { return NewestFirstView<Record>(std::span<const Record>(kept)); }
    // What is kept, oldest first: for the code that reads the list from its store.
    std::vector<Record>& oldestFirst() { return kept; }
    const std::vector<Record>& oldestFirst() const { return kept; }

private:
    std::vector<Record> kept;
};

} // namespace velto
