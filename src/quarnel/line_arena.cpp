/*
 * Cuts copies one after another from the newest block, whose unused tail next and room describe.
 */
#include "quarnel/line_arena.h"

#include <algorithm>
#include <cstring>

namespace quarnel {

namespace {
constexpr qsizetype blockSize = qsizetype{4} << 20;
} // namespace

QByteArrayView LineArena::keep(QByteArrayView bytes) {
    // What is left of the previous block goes unused; 5 MiB of bytes get a block of exactly that
    // size.
    if (bytes.size() > room) {
        const qsizetype size = std::max(blockSize, bytes.size());
        blocks.push_back(std::make_unique_for_overwrite<char[]>(std::size_t(size)));
        next = blocks.back().get();
        room = size;
    }
    char* copy = next;
    if (!bytes.isEmpty())
        std::memcpy(copy, bytes.data(), std::size_t(bytes.size()));
    next += bytes.size();
    room -= bytes.size();
    return {copy, bytes.size()};
}

void LineArena::clear() {
    blocks.clear();
    next = nullptr;
    room = 0;
}

} // namespace quarnel
