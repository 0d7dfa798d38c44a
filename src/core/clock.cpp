#include "core/clock.h"

namespace velto {

namespace {
DateTime systemNow() {
    return DateTime::fromMicrosecondsSinceEpoch(QDateTime::currentMSecsSinceEpoch() * 1000);
}

std::function<DateTime()>& source() {
    static std::function<DateTime()> current = systemNow;
    return current;
}
} // namespace

DateTime now() {
    return source()();
}

ScopedNow::ScopedNow(std::function<DateTime()> replacement)
    : previous(std::exchange(source(), std::move(replacement))) {}

ScopedNow::ScopedNow(const DateTime& fixed)
    : ScopedNow([fixed] { return fixed; }) {}

ScopedNow::~ScopedNow() {
    source() = std::move(previous);
}

} // namespace velto
