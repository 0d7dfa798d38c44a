#pragma once

#include <QByteArrayView>
#include <memory>
#include <vector>

namespace quarnel {

// Keeps copies of many small byte strings in a few large blocks: the lines of the records read at
// open, one allocation per block instead of one per line. Nothing is freed before clear().
class LineArena {
public:
    // A copy of the bytes, valid until clear().
    QByteArrayView keep(QByteArrayView bytes);
    void clear();

private:
    std::vector<std::unique_ptr<char[]>> blocks;
    char* next = nullptr;
    qsizetype room = 0;
};

} // namespace quarnel
