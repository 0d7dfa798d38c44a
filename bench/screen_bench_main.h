#pragma once

#include <functional>

namespace bench {

// Runs the registered benchmarks inside an offscreen application set up as the program's own start-up
// sets it; `teardown` releases what they shared while the application still exists.
int runScreenBenchmarks(int argc, char** argv, const std::function<void()>& teardown = {});

} // namespace bench
