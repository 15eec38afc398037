#!/usr/bin/env bash
# How `trvl index` grows with the collection: four trees made of hard links into the
# benchmark corpus (every 20th file of large; medium; large; large plus a copy of part of
# medium, 30,000 files), each indexed RUNS times (default 3; median wall time quoted).
#   bench/index-scaling.sh [CORPUS_ROOT]       (default /tmp/trvl-corpus)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-/tmp/trvl-corpus}
runs=${RUNS:-3}
work=${WORK:-/tmp/trvl-scaling}
cmake -S "$here" -B "$here/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTROVELLA_TESTS=OFF >/dev/null
cmake --build "$here/build-bench" --target trvl squeeze trovella_runtime_files >/dev/null
trvl=$here/build-bench/bin/trvl

rm -rf "$work" && mkdir -p "$work"
link_list() { # link_list DEST < list of paths relative to $corpus/large
    while IFS= read -r f; do
        mkdir -p "$1/$(dirname "$f")" && ln "$corpus/large/$f" "$1/$f"
    done
}
(cd "$corpus/large" && find . -type f | LC_ALL=C sort | awk 'NR % 20 == 1') | link_list "$work/small"
cp -al "$corpus/medium" "$work/medium"
cp -al "$corpus/large" "$work/large"
cp -al "$corpus/large" "$work/xl"
extra=$((30000 - $(find "$work/xl" -type f | wc -l)))
(cd "$corpus/large" && find . -type f | LC_ALL=C sort | awk -v n="$extra" 'NR <= n') |
    while IFS= read -r f; do mkdir -p "$work/xl/copy/$(dirname "$f")" && ln "$corpus/large/$f" "$work/xl/copy/$f"; done

printf '%-7s %7s %9s %9s %9s %9s %11s %11s\n' tree files MB wall_s user_s MB/s peakRSS_MB index+data_MB
for t in small medium large xl; do
    dir=$work/$t
    subs=()
    for d in "$dir"/*/; do subs+=(--subfolder "$(basename "$d")"); done
    files=$(find "$dir" -type f | wc -l)
    bytes=$(find "$dir" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
    find "$dir" -type f -print0 | xargs -0 cat >/dev/null # warm cache
    times=()
    for _ in $(seq "$runs"); do
        # A first run each time: nothing kept by the run before.
        rm -rf "$work/out" "$work/cache" && mkdir -p "$work/out"
        XDG_CACHE_HOME=$work/cache /usr/bin/time -f '%e %U %M' -o "$work/time" "$trvl" index --top "$dir/" --out "$work/out/" \
            --name bench --title bench "${subs[@]}" --subfolders-of-subfolders --min-size 0 \
            --special-letters include --yes --quiet >/dev/null
        times+=("$(cat "$work/time")")
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" 'NR == int((n + 1) / 2)')
    read -r wall user rss <<<"$median"
    size=$(du -B1 --apparent-size -c "$work/out"/bench_* | tail -1 | cut -f1)
    awk -v t="$t" -v f="$files" -v b="$bytes" -v w="$wall" -v u="$user" -v r="$rss" -v s="$size" \
        'BEGIN { printf "%-7s %7d %9.1f %9.2f %9.2f %9.1f %11.1f %11.1f\n", t, f, b/1e6, w, u, b/1e6/w, r/1024, s/1e6 }'
done
