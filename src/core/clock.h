#pragma once

#include "core/date_time.h"

#include <functional>

namespace velto {

// The current local time. Every "now" of the domain comes from here so tests can fix it.
DateTime now();

// Fixes "now" for the lifetime of the object (tests); the previous source comes back after.
class ScopedNow {
public:
    explicit ScopedNow(std::function<DateTime()> source);
    explicit ScopedNow(const DateTime& fixed);
    ~ScopedNow();
    ScopedNow(const ScopedNow&) = delete;
    ScopedNow& operator=(const ScopedNow&) = delete;

private:
    std::function<DateTime()> previous;
};

} // namespace velto
