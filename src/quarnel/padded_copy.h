#pragma once

#include <QByteArrayView>
#include <cstddef>
#include <memory>

namespace quarnel {

// A copy of a text followed by the zeroed padding that the JSON parser reads past the end of what it
// parses. The buffer grows as needed and is reused for the next text.
class PaddedCopy {
public:
    const char* copy(QByteArrayView text);
    // The bytes the last copy may be read to, padding included.
    std::size_t capacity() const { return size; }

private:
    std::unique_ptr<char[]> buffer;
    std::size_t size = 0;
};

} // namespace quarnel
