#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

namespace quarnel {

// Keeps the blocks that a file was read into, so that the lines read from them stay valid after the
// reading: the lines of the records read at open. Nothing is freed before clear().
class LineArena {
public:
    // A block of that many bytes, valid until clear().
    char* allocate(qsizetype size);
    void clear();

private:
    std::vector<std::unique_ptr<char[]>> blocks;
};

} // namespace quarnel
