/*
 * Hands out blocks from the memory resource and gives them back together.
 */
#include "line_arena.h"

namespace quarnel {

LineArena::~LineArena() {
    clear();
}

char* LineArena::allocate(qsizetype size) {
    // Room for the entry comes first, so that a failing growth leaks no block.
    blocks.reserve(blocks.size() + 1);
    const auto bytes = std::size_t(size);
    return blocks.emplace_back(static_cast<char*>(resource->allocate(bytes, 1)), bytes).data();
}

void LineArena::clear() {
    for (const std::span<char> block : blocks)
        resource->deallocate(block.data(), block.size(), 1);
    blocks.clear();
}

} // namespace quarnel
