#include "line_arena.h"

namespace quarnel {

char* LineArena::allocate(qsizetype size) {
    return blocks.emplace_back(std::make_unique_for_overwrite<char[]>(std::size_t(size))).get();
}

QByteArrayView LineArena::keep(std::unique_ptr<FileMapping> mapping) {
    return mappings.emplace_back(std::move(mapping))->bytes();
}

void LineArena::clear() {
    blocks.clear();
    mappings.clear();
}

} // namespace quarnel
