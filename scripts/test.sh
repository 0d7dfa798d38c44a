#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer, runs them all with CTest,
# then fuzzes the database open for VELTO_FUZZ_SECONDS (60 by default; 0 skips it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/test"
# A precompiled header restored from the compiler cache may hold other versions of the headers than
# the checkout, and then every file built on it fails; the test build compiles without the cache.
export CCACHE_DISABLE=1
# Line tables are all a sanitizer's report needs; full debug information slows every compile and link.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVELTO_SANITIZE=ON >/dev/null
cmake --build "$build"

# Freed memory is held back from reuse up to 32 MB instead of 256 MB: a screen test frees many large
# images, and touching fresh pages for each was a third of the suite's time.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=32}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
(cd "$build" && ctest --output-on-failure -j "$(nproc)")

fuzz_seconds="${VELTO_FUZZ_SECONDS:-60}"
if [ "$fuzz_seconds" != "0" ] && [ -x "$root/tests/fuzz/run.sh" ]; then
    "$root/tests/fuzz/run.sh" "$fuzz_seconds"
fi
