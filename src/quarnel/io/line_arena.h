#pragma once

#include "quarnel/api/file_system.h"

#include <QtGlobal>
#include <memory>
#include <vector>

namespace quarnel {

// Keeps the blocks that a file was read into, or its mapping, so that the lines read from them stay
// valid after the reading: the lines of the records read at open. Nothing is freed before clear().
class LineArena {
public:
    // A block of that many bytes, valid until clear().
    char* allocate(qsizetype size);
    // Keeps the mapped bytes until clear().
    QByteArrayView keep(std::unique_ptr<FileMapping> mapping);
    void clear();

private:
    std::vector<std::unique_ptr<char[]>> blocks;
    std::vector<std::unique_ptr<FileMapping>> mappings;
};

} // namespace quarnel
