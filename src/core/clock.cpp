#include "core/clock.h"

namespace velto {

namespace {
DateTime systemNow() {
    return DateTime::fromMicrosecondsSinceEpoch(QDateTime::currentMSecsSinceEpoch() * 1000);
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
