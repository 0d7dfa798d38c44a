#pragma once

#include <QtGlobal>

namespace quarnel {

// Division rounded towards negative infinity, so times before the epoch fall in the right unit.
constexpr qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace quarnel
