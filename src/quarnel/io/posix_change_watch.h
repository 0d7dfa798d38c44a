#pragma once

#include "posix_file.h"

namespace quarnel::posix {

// Tells whether anyone modified an open file since the last look, without reading the file's times: a
// read of its times makes the file system stamp the next write afresh, and a sync then writes the file's
// metadata as well as the data.
class ChangeWatch {
public:
    // Inactive: every look goes to the file itself.
    ChangeWatch() = default;
    // Watches the file the descriptor is open on, whatever its path now; inactive where the system
    // grants no watch.
    explicit ChangeWatch(int fd);

    bool active() const { return watch.get() >= 0; }
    // True when a modification was reported since the last call; the reports are consumed.
    bool takeModified();

private:
    FileDescriptor watch;
};

} // namespace quarnel::posix
