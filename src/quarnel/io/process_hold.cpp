/*
 * Keeps one mutex-guarded set of the files held in this process, by device and inode; a hold adds
 * its entry when made and takes it out when destroyed.
 */
#include "process_hold.h"

#include <mutex>
#include <set>

namespace quarnel {

namespace {

// Files of in-memory file systems may share an identity: each hold counts.
struct Holds {
    std::mutex mutex;
    std::multiset<std::pair<quint64, quint64>> files;
};

Holds& holds() {
    static Holds shared;
    return shared;
}

std::pair<quint64, quint64> keyOf(const FileIdentity& file) {
    return {file.device, file.inode};
}

} // namespace

ProcessHold::ProcessHold(const FileIdentity& file)
    : key(keyOf(file)) {
    const std::scoped_lock lock(holds().mutex);
    holds().files.insert(key);
}

ProcessHold::~ProcessHold() {
    const std::scoped_lock lock(holds().mutex);
    // Erases one entry by iterator: erasing by key would also drop the equal entries of other
    // holds.
    holds().files.erase(holds().files.find(key));
}

bool ProcessHold::isHeld(const FileIdentity& file) {
    const std::scoped_lock lock(holds().mutex);
    return holds().files.contains(keyOf(file));
}

} // namespace quarnel
