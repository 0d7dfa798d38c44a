#!/usr/bin/env bash
# Builds the database fuzz target with clang in build-fuzz and runs it for the given number of
# seconds on a copy of the seed corpus. Exits non-zero when the fuzzer finds something; the input
# that shows it is kept in build-fuzz/findings.
set -euo pipefail

seconds=${1:?usage: tests/fuzz/run.sh SECONDS}
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVELTO_BUILD_FUZZ=ON -DVELTO_BUILD_TESTS=OFF -DVELTO_BUILD_BENCH=OFF
ninja -C "$build" fuzz_open

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/tests/fuzz/corpus" "$work/corpus"
mkdir -p "$build/findings"
# Every input is written, synced and compacted: on a memory file system the syncs cost nothing.
if [[ -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi

"$build/bin/fuzz_open" "$work/corpus" \
    -dict="$root/tests/fuzz/fuzz_open.dict" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$build/findings/" -print_final_stats=1
