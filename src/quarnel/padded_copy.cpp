/*
 * Copies texts into one buffer, reused or replaced on each call, which ends the previous copy.
 */
#include "quarnel/padded_copy.h"

#include <algorithm>
#include <cstring>
#include <simdjson.h>

namespace quarnel {

const char* PaddedCopy::copy(QByteArrayView text) {
    const auto length = std::size_t(text.size());
    if (size < length + simdjson::SIMDJSON_PADDING) {
        size = std::max(length + simdjson::SIMDJSON_PADDING, 2 * size);
        buffer = std::make_unique<char[]>(size);
    }
    if (length > 0)
        std::memcpy(buffer.get(), text.data(), length);
    // A reused buffer may still hold a longer earlier text here.
    std::memset(buffer.get() + length, 0, simdjson::SIMDJSON_PADDING);
    return buffer.get();
}

} // namespace quarnel
