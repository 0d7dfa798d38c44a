#pragma once

namespace velto {

// While TZ is unset the C library checks the system's zone file again on every local-time conversion,
// which made reading a year of dated records take seconds. Naming that file in TZ once, when TZ is unset
// and the file exists, keeps the same zone and lets the library read it once. Call at start-up, before
// other threads read the environment.
void pinLocalTimeZone();

} // namespace velto
