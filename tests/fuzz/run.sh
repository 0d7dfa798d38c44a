#!/usr/bin/env bash
# Builds the database fuzz targets with clang in build-fuzz and runs them one after the other on a
# copy of the seed corpus, sharing the given number of seconds. Exits non-zero when a fuzzer finds
# something; the input that shows it is kept in build-fuzz/findings.
set -euo pipefail

seconds=${1:?usage: tests/fuzz/run.sh SECONDS}
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVELTO_BUILD_FUZZ=ON -DVELTO_BUILD_TESTS=OFF -DVELTO_BUILD_BENCH=OFF
ninja -C "$build" fuzz_open fuzz_commit

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/findings"
# Every input is written, synced and compacted: on a memory file system the syncs cost nothing.
if [[ -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi

targets=(fuzz_open fuzz_commit)
share=$(( seconds >= ${#targets[@]} ? seconds / ${#targets[@]} : 1 ))
for target in "${targets[@]}"; do
    cp -r "$root/tests/fuzz/corpus" "$work/$target"
    "$build/bin/$target" "$work/$target" \
        -dict="$root/tests/fuzz/fuzz_open.dict" \
        -max_total_time="$share" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$build/findings/$target-" -print_final_stats=1
done
