#include "posix_change_watch.h"

#include <QByteArray>
#include <array>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace quarnel::posix {

ChangeWatch::ChangeWatch(int fd)
    : watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (!active()) {
        return;
    }
    // The descriptor's own link, so that the watch is on the file opened even if its path moved since.
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    if (::inotify_add_watch(watch.get(), link.constData(), IN_MODIFY) < 0) {
        watch.reset();
    }
}

bool ChangeWatch::takeModified() {
    if (!active()) {
        return false;
    }
    bool modified = false;
    alignas(inotify_event) std::array<char, 4096> reports{};
    for (;;) {
        const ssize_t n = ::read(watch.get(), reports.data(), reports.size());
        if (n > 0) {
            modified = true;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno != EAGAIN) {
            return true; // cannot tell: the caller looks at the file itself
        } else {
            return modified;
        }
    }
}

} // namespace quarnel::posix
