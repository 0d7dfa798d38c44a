#pragma once

#include "quarnel/api/file_system.h"

#include <utility>

namespace quarnel {

// Marks a file as held for writing by this process while it lives, so that a lock refused to a
// second open can say whether this process or another holds the file.
class ProcessHold {
public:
    explicit ProcessHold(const FileIdentity& file);
    ~ProcessHold();
    ProcessHold(const ProcessHold&) = delete;
    ProcessHold& operator=(const ProcessHold&) = delete;

    // Whether some ProcessHold of this process marks the file.
    static bool isHeld(const FileIdentity& file);

private:
    std::pair<quint64, quint64> key;
};

} // namespace quarnel
