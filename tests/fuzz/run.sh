#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS (default 600).
#   tests/fuzz/run.sh            all targets
#   tests/fuzz/run.sh fuzz_dcf   one target
# Crashes are kept in build-fuzz/findings/NAME/; the run fails when one is found.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-600}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTROVELLA_FUZZ=ON -DTROVELLA_TESTS=OFF -DTROVELLA_BENCH=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(sed -n 's/^ *trovella_add_fuzz(\(fuzz_[a-z_0-9]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets"; exit 0; }
cmake --build build-fuzz --target "${targets[@]}" squeeze
for t in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$t findings=build-fuzz/findings/$t
    mkdir -p "$corpus" "$findings"
    [ -d "tests/fuzz/seeds/$t" ] && cp -n tests/fuzz/seeds/$t/* "$corpus/" 2>/dev/null || true
    echo "-- $t for ${seconds}s"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 build-fuzz/bin/$t -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" 2>&1 |
        grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss|==[0-9]+==ERROR|SUMMARY|Done)' || true
    if ls "$findings"/* >/dev/null 2>&1; then
        echo "$t found a failing input: $(ls "$findings")"
        exit 1
    fi
done
