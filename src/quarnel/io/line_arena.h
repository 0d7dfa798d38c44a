#pragma once

#include <QtGlobal>
#include <memory_resource>
#include <span>
#include <vector>

namespace quarnel {

// Keeps the blocks that a file was read into, so that the lines read from them stay valid after the
// reading: the lines of the records read at open. They live in memory of their own, never in a
// mapping of the file, which another program could cut short under them. Nothing is freed before
// clear().
class LineArena {
public:
    explicit LineArena(std::pmr::memory_resource* resource = std::pmr::get_default_resource())
        : resource(resource) {}
    ~LineArena();
    LineArena(const LineArena&) = delete;
    LineArena& operator=(const LineArena&) = delete;

    // A block of that many bytes, valid until clear().
    char* allocate(qsizetype size);
    void clear();

private:
    std::pmr::memory_resource* resource;
    std::vector<std::span<char>> blocks;
};

} // namespace quarnel
