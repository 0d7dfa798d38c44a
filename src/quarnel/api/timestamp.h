#pragma once

#include <QtGlobal>

namespace quarnel {

// An instant with nanosecond resolution, from 0001-01-01T00:00:00Z to 9999-12-31T23:59:59Z.
class Timestamp {
public:
    // Raises ArgumentError when either part is out of range.
    Timestamp(qint64 seconds, int nanoseconds);

    qint64 seconds() const { return secondsPart; }
    int nanoseconds() const { return nanosecondsPart; }

    bool operator==(const Timestamp& other) const = default;

private:
    qint64 secondsPart;
    int nanosecondsPart;
};

} // namespace quarnel
