#!/usr/bin/env bash
# Builds everything and runs every test: the full suite, then the whole suite once more
# under AddressSanitizer and UBSan (the windows too: re-entry through event processing
# and deferred deletion is where a use after free would hide), then a short run of each
# fuzz target. The release build's tests include installing it into a temporary folder,
# using the installed trvl and building the Debian package (tests/install/).
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
trovella_install_missing
jobs=$(nproc)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" | tee -a "$log"

echo "== every test under AddressSanitizer and UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTROVELLA_SANITIZE=ON \
    -DTROVELLA_BENCH=OFF -DTROVELLA_GUI=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" | tee -a "$log"

echo "== fuzz targets, short run"
FUZZ_SECONDS=${FUZZ_SECONDS:-20} tests/fuzz/run.sh

# One closing line over both suites (ctest exits non-zero above when any test fails).
total=$(awk '/tests failed out of/ { n += $NF } END { print n + 0 }' "$log")
echo "test.sh: $total passed, 0 failed"
