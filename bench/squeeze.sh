#!/usr/bin/env bash
# Throughput of the squeeze codec against gzip -1 and gunzip, side by side in one run.
#   bench/squeeze.sh [FILE]
# Without FILE an index-like text of at least 20 MB is made: quoted relative paths, a
# sorted "word",id lexicon and rows of comma-separated numbers built from the test corpus
# (/tmp/trvl-corpus/medium, else /usr/share/doc), followed by the corpus text itself.
# Every program writes to /dev/null. Each figure is the median of RUNS runs (default 7);
# MB/s counts plain bytes (1 MB = 10^6 bytes) in both directions.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-7}
build=build-bench
work=$(mktemp -d /tmp/squeeze-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROVELLA_TESTS=OFF >/dev/null
cmake --build "$build" -j1 --target squeeze squeeze_bench trvl | grep -v "^\[" || true

make_input() {
    local out=$1 corpus=/tmp/trvl-corpus/medium
    [ -d "$corpus" ] || corpus=/usr/share/doc
    python3 - "$corpus" "$out" <<'EOF'
import os, re, random, sys
corpus, out = sys.argv[1], sys.argv[2]
random.seed(7)
files, text, size = [], [], 0
for root, dirs, names in os.walk(corpus):
    dirs.sort()
    for name in sorted(names):
        path = os.path.join(root, name)
        try:
            data = open(path, 'rb').read()
        except OSError:
            continue
        if b'\0' in data[:4096]:
            continue
        files.append(os.path.relpath(path, corpus).replace('/', '\\'))
        if size < 22_000_000:
            text.append(data)
            size += len(data)
words = sorted(set(re.findall(rb'[a-z]{2,30}', b''.join(text).lower())))
with open(out, 'wb') as f:
    for p in files:
        f.write(b'"' + p.encode('utf-8', 'replace') + b'"\r\n')
    for i, w in enumerate(words, 1):
        f.write(b'"' + w + b'",' + str(i).encode() + b'\r\n')
    nfiles = len(files)
    for w in words:
        # One occurrence row per word: runs of zeros and small counts, as the index writes.
        row, left = [], nfiles
        while left > 0:
            run = min(left, random.choice((1, 2, 5, 20, 100, 400)))
            row.append(str(run) if random.random() < 0.6 else str(random.randint(1, 255)))
            left -= run
        f.write(','.join(row).encode() + b'\r\n')
    for data in text:
        f.write(data)
EOF
}

file=${1:-}
if [ -z "$file" ]; then
    file=$work/index.txt
    make_input "$file"
fi
bytes=$(stat -c %s "$file")
echo "input: $file ($bytes bytes), median of $runs runs"

# Wall time in seconds of one run of a command.
wall() {
    local t
    t=$( { TIMEFORMAT=%R; time "$@" >/dev/null 2>&1; } 2>&1 )
    echo "$t"
}
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
mbps() { awk -v b="$bytes" -v t="$1" 'BEGIN { printf "%.1f", b / t / 1e6 }'; }

gzip -1 -c "$file" >"$work/file.gz"
gzsize=$(stat -c %s "$work/file.gz")
"$build/bin/trvl" squeeze "$file" "$work/file.sqz" >/dev/null
sqsize=$(stat -c %s "$work/file.sqz")
"$build/bin/trvl" unsqueeze "$work/file.sqz" "$work/file.back" >/dev/null
cmp -s "$file" "$work/file.back" || { echo "round trip through trvl failed"; exit 1; }

# The four commands take turns, so that a busy machine slows them alike.
gz=() gu=() sq=() un=()
for _ in $(seq "$runs"); do
    gz+=("$(wall sh -c "gzip -1 -c '$file' >/dev/null")")
    sq+=("$(wall "$build/bin/trvl" squeeze "$file" /dev/null)")
    gu+=("$(wall sh -c "gunzip -c '$work/file.gz' >/dev/null")")
    un+=("$(wall "$build/bin/trvl" unsqueeze "$work/file.sqz" /dev/null)")
done
t_gzip=$(median "${gz[@]}") t_gunzip=$(median "${gu[@]}")
t_cf=$(median "${sq[@]}") t_dcf=$(median "${un[@]}")

# The library alone, through the binding (Google Benchmark, median of the repetitions).
gb=$("$build/bin/squeeze_bench" --input="$file" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
gb_rate() { echo "$gb" | awk -F, -v n="\"$1_median\"" '$1 == n { printf "%.1f", $6 / 1e6 }'; }

printf '\n%-28s %10s %14s\n' "" "MB/s" "size (bytes)"
printf '%-28s %10s %14s\n' "trvl squeeze (cf)" "$(mbps "$t_cf")" "$sqsize"
printf '%-28s %10s %14s\n' "gzip -1 -c" "$(mbps "$t_gzip")" "$gzsize"
printf '%-28s %10s %14s\n' "trvl unsqueeze (dcf)" "$(mbps "$t_dcf")" "$bytes"
printf '%-28s %10s %14s\n' "gunzip -c" "$(mbps "$t_gunzip")" "$bytes"
printf '%-28s %10s\n' "cf in process, to a file" "$(gb_rate BM_cf/real_time)"
printf '%-28s %10s\n' "dcf in process, to a file" "$(gb_rate BM_dcf/real_time)"
