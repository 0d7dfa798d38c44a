#include "quarnel/api/timestamp.h"

#include "quarnel/api/errors.h"

namespace quarnel {

namespace {
constexpr qint64 minSeconds = -62'135'596'800;
constexpr qint64 maxSeconds = 253'402'300'799;
} // namespace

Timestamp::Timestamp(qint64 seconds, int nanoseconds)
    : secondsPart(seconds)
    , nanosecondsPart(nanoseconds) {
    if (seconds < minSeconds || seconds > maxSeconds)
        throw ArgumentError(QStringLiteral("invalid seconds part"));
    if (nanoseconds < 0 || nanoseconds > 999'999'999)
        throw ArgumentError(QStringLiteral("invalid nanoseconds part"));
}

} // namespace quarnel
