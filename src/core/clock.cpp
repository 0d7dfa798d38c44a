#include "core/clock.h"

#include <chrono>

namespace velto {

namespace {
// To the microsecond: ids made from the time of a change (the events of repeated saves) stay apart even
// when two changes fall within one millisecond.
DateTime systemNow() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::fromMicrosecondsSinceEpoch(
        std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count());
}

std::function<DateTime()>& clockSource() {
    static std::function<DateTime()> current = systemNow;
    return current;
}
} // namespace

DateTime now() {
    return clockSource()();
}

ScopedNow::ScopedNow(std::function<DateTime()> replacement)
    : previous(std::exchange(clockSource(), std::move(replacement))) {}

ScopedNow::ScopedNow(const DateTime& fixed)
    : ScopedNow([fixed] { return fixed; }) {}

ScopedNow::~ScopedNow() {
    clockSource() = std::move(previous);
}

} // namespace velto
