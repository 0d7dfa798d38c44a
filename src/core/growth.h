#pragma once

#include <QString>
#include <optional>

namespace velto {

// The change of `current` against `base`, in percent. None when the base is not above zero: a change
// from no sales, or from a day of returns only, is no growth to speak of.
std::optional<double> growthPercent(double current, double base);

// A percentage of change, whole: "+12%", "-8%", and "-0%" for a fall that rounds to nothing.
QString growthText(double percent);

} // namespace velto
