#pragma once

namespace velto {

// A quantity passes when it is at most what is available plus this: what is left after rounding.
inline constexpr double stockTolerance = 0.001;
// Balances and lots may only go below this through an authorised negative.
inline constexpr double negativeTolerance = -0.0001;
// A consumption or settled change leaving less than this at a place drives it negative.
inline constexpr double conflictNegativeTolerance = -1e-6;
// Stock figures of two devices closer than this are the same.
inline constexpr double matchTolerance = 1e-6;

} // namespace velto
