#include "line_arena.h"

namespace quarnel {

char* LineArena::allocate(qsizetype size) {
    return blocks.emplace_back(std::make_unique_for_overwrite<char[]>(std::size_t(size))).get();
}

void LineArena::clear() {
    blocks.clear();
}

} // namespace quarnel
