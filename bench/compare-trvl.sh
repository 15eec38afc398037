#!/usr/bin/env bash
# Two builds of trvl side by side in one run on the same corpus: the whole `trvl index`
# (wall time and peak memory, RUNS builds each, taking turns, the median quoted) and the
# number of files each finds for the shared query set.
#   bench/compare-trvl.sh OLD_BIN_DIR NEW_BIN_DIR [CORPUS_DIR]
# A BIN_DIR is a program folder (trvl, libsqueeze.so, trvl.dat, cwds.txt), such as
# build/bin of a checkout of the commit to compare. CORPUS_DIR defaults to
# /tmp/trvl-corpus/medium (../shared/bench/make-corpus.sh builds it).
set -euo pipefail
old=$1
new=$2
corpus=${3:-/tmp/trvl-corpus/medium}
runs=${RUNS:-3}
work=$(mktemp -d /tmp/trvl-compare.XXXXXX)
trap 'rm -rf "$work"' EXIT

# As the shared harness runs it: every subfolder with its subfolders, no minimum size.
subs=()
for d in "$corpus"/*/; do subs+=(--subfolder "$(basename "$d")"); done
# A first run every time: no store of an earlier run (nor cached document texts).
export XDG_CACHE_HOME="$work/cache"
index() { # BIN OUT [SPECIAL]: one index run; prints "seconds peakKB cpuSeconds"
    rm -rf "$2" "$XDG_CACHE_HOME" && mkdir -p "$2"
    /usr/bin/time -f "%e %M %U %S" -o "$work/time" "$1/trvl" index --top "$corpus/" --out "$2/" \
        --name bench --title bench "${subs[@]}" --subfolders-of-subfolders --min-size 0 \
        --special-letters "${3:-include}" --yes --quiet >/dev/null 2>&1
    awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }' "$work/time"
}

declare -A times mems cpus
for ((r = 1; r <= runs; r++)); do
    for which in old new; do
        read -r t m u < <(index "${!which}" "$work/$which")
        times[$which]+="$t "
        mems[$which]+="$m "
        cpus[$which]+="$u "
    done
done
median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

queries=("any:function" "any:inadvisable" "all:socket timeout" "phrase:file descriptor"
    "any:interrupt*")
hits() { # BIN OUT TYPE WORDS
    "$1/trvl" search "$2/bench_index.trvl" --top "$corpus/" --type "$3" -- $4 2>/dev/null |
        sed -n 's/^Number of files found with matches: //p' | tail -1
}

printf '| | old | new |\n|---|---|---|\n'
printf '| index run, median of %d (s) | %s | %s |\n' "$runs" \
    "$(echo "${times[old]}" | median)" "$(echo "${times[new]}" | median)"
printf '| index run, CPU (user + system), median (s) | %s | %s |\n' \
    "$(echo "${cpus[old]}" | median)" "$(echo "${cpus[new]}" | median)"
printf '| peak memory (MB) | %s | %s |\n' \
    "$(( $(echo "${mems[old]}" | median) / 1024 ))" "$(( $(echo "${mems[new]}" | median) / 1024 ))"
for q in "${queries[@]}"; do
    type=${q%%:*}
    words=${q#*:}
    printf '| files found: %s "%s" | %s | %s |\n' "$type" "$words" \
        "$(hits "$old" "$work/old" "$type" "$words")" "$(hits "$new" "$work/new" "$type" "$words")"
done
# The default setting leaves out files with many special letters: how many stay.
for which in old new; do
    index "${!which}" "$work/$which-exclude" exclude >/dev/null
done
printf '| files indexed with special letters excluded | %s | %s |\n' \
    "$("$old/trvl" list "$work/old-exclude/bench_index.trvl" 2>/dev/null | wc -l)" \
    "$("$new/trvl" list "$work/new-exclude/bench_index.trvl" 2>/dev/null | wc -l)"
echo "(wall: old ${times[old]}/ new ${times[new]}; cpu: old ${cpus[old]}/ new ${cpus[new]})"
