#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace velto {

// An order of positions sorted a bounded share at a time, so a large store's sort never holds the
// window: each slice of positions is sorted as it arrives, making a run, and neighbouring runs are then
// merged pairwise, level after level, a few hundred positions between looks at the clock. Ties keep the
// order the positions arrived in, or its reverse for a reversed order, as one stable sort of the whole
// would.
class SteppedOrder {
public:
    explicit SteppedOrder(bool reversed)
        : reversed(reversed) {}

    const std::vector<std::size_t>& order() const { return positions; }

    // Positions from the last run's end up to `end` arrived: they make a run, sorted by `before` unless it is
    // null.
    template <typename Before> void addRun(std::size_t end, Before before) {
        const std::size_t start = positions.size();
        if (end <= start)
            return;
        for (std::size_t arrived = 0; arrived < end - start; ++arrived)
            positions.push_back(reversed ? end - 1 - arrived : start + arrived);
        if constexpr (!std::is_null_pointer_v<Before>)
            std::stable_sort(positions.begin() + std::ptrdiff_t(start), positions.end(), before);
        runEnds.push_back(end);
    }

    // Merges runs until one is left, or until `spent` says the share is used; true once one is left.
    // Every run has arrived by the first call.
    template <typename Before, typename Spent> bool merge(Before before, Spent spent) {
        while (runEnds.size() > 1) {
            if (merged.empty())
                beginLevel();
            if (!mergePair(before, spent))
                return false;
            mergedEnds.push_back(out);
            pair += 2;
            if (pair >= runEnds.size())
                endLevel();
            else
                beginPair();
            if (runEnds.size() > 1 && spent())
                return false;
        }
        merged = {};
        mergedEnds = {};
        return true;
    }

private:
    static constexpr std::size_t betweenLooks = 256;

    std::size_t runStart(std::size_t run) const { return run == 0 ? 0 : runEnds[run - 1]; }

    void beginLevel() {
        merged.resize(positions.size());
        mergedEnds.clear();
        pair = 0;
        beginPair();
    }

    // The level merged takes the current one's place; the old one's memory serves the next level.
    void endLevel() {
        positions.swap(merged);
        runEnds.swap(mergedEnds);
        merged.clear();
        mergedEnds.clear();
    }

    void beginPair() {
        left = runStart(pair);
        right = runEnds[pair];
        out = left;
    }

    // Merges the pair of runs at `pair` (a last run alone is copied) until done or spent.
    template <typename Before, typename Spent> bool mergePair(Before before, Spent spent) {
        const std::size_t leftEnd = runEnds[pair];
        const std::size_t rightEnd = pair + 1 < runEnds.size() ? runEnds[pair + 1] : leftEnd;
        // Runs already in order need no comparison beyond the first.
        if (out == runStart(pair) && right < rightEnd && left < leftEnd && leftAllFirst(before, leftEnd))
            copyLeft(leftEnd);
        while (left < leftEnd && right < rightEnd) {
            const std::size_t stop = out + betweenLooks;
            while (out < stop && left < leftEnd && right < rightEnd) {
                // Of a reversed order the run that arrived later comes first among equals.
                const bool rightFirst = reversed ? !before(positions[left], positions[right])
                                                 : before(positions[right], positions[left]);
                merged[out++] = rightFirst ? positions[right++] : positions[left++];
            }
            if (left < leftEnd && right < rightEnd && spent())
                return false;
        }
        copyLeft(leftEnd);
        out = copyTail(right, rightEnd);
        right = rightEnd;
        return true;
    }

    template <typename Before> bool leftAllFirst(Before before, std::size_t leftEnd) const {
        const std::size_t lastLeft = positions[leftEnd - 1];
        const std::size_t firstRight = positions[right];
        return reversed ? before(lastLeft, firstRight) : !before(firstRight, lastLeft);
    }

    void copyLeft(std::size_t leftEnd) {
        out = copyTail(left, leftEnd);
        left = leftEnd;
    }

    // Copies positions [from, to) to the output; returns where the output ends then.
    std::size_t copyTail(std::size_t from, std::size_t to) {
        std::copy(positions.begin() + std::ptrdiff_t(from), positions.begin() + std::ptrdiff_t(to),
                  merged.begin() + std::ptrdiff_t(out));
        return out + (to - from);
    }

    bool reversed;
    // The current level: runs end to end, each sorted, with where each ends.
    std::vector<std::size_t> positions;
    std::vector<std::size_t> runEnds;
    // The next level as far as it is merged.
    std::vector<std::size_t> merged;
    std::vector<std::size_t> mergedEnds;
    // The first run of the pair being merged, and how far each side and the output have come.
    std::size_t pair = 0;
    std::size_t left = 0;
    std::size_t right = 0;
    std::size_t out = 0;
};

} // namespace velto
