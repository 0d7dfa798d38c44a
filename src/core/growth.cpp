/*
 * Works out a percentage change and its signed whole-number text: 150 against 120 gives 25, then
 * "+25%".
 */
#include "core/growth.h"

#include <cmath>

namespace velto {

std::optional<double> growthPercent(double current, double base) {
    // Written as a negation so that a NaN base gives none too.
    if (!(base > 0))
        return std::nullopt;
    return (current - base) / base * 100.0;
}

QString growthText(double percent) {
    const auto magnitude = static_cast<qint64>(std::round(std::abs(percent)));
    return (percent < 0 ? u'-' : u'+') + QString::number(magnitude) + u'%';
}

} // namespace velto
