#!/usr/bin/env bash
# Re-runs of trvl index against a first run, on a copy of a corpus: the first run from
# nothing, a re-run with nothing changed, and re-runs after 1 % of the files were edited
# (a line added to every 100th file in path order). Each re-run's index and data files
# are compared byte for byte with a run from nothing (no store) on the same tree.
#   bench/rerun-trvl.sh BIN_DIR [CORPUS_DIR]
# BIN_DIR is a program folder such as build/bin; CORPUS_DIR defaults to
# /tmp/trvl-corpus/large (../shared/bench/make-corpus.sh builds it). RUNS (default 3)
# of each kind are made, the median quoted; memory is the peak resident size. The copy,
# the index and the store go to TMPDIR (default /tmp).
set -euo pipefail
bin=$1
source_corpus=${2:-/tmp/trvl-corpus/large}
runs=${RUNS:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/trvl-rerun.XXXXXX")
trap 'rm -rf "$work"' EXIT
corpus=$work/corpus
cp -a "$source_corpus" "$corpus"
export XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data

subs=()
for d in "$corpus"/*/; do subs+=(--subfolder "$(basename "$d")"); done
index() { # OUT: one index run into OUT; prints "seconds peakKB cpuSeconds"
    sync
    sleep 1 # the last run's writes settle
    /usr/bin/time -f "%e %M %U %S" -o "$work/time" "$bin/trvl" index --top "$corpus/" \
        --out "$1/" --name bench --title bench "${subs[@]}" --subfolders-of-subfolders \
        --min-size 0 --special-letters include --yes --quiet >/dev/null 2>&1
    awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }' "$work/time"
}
same_as_fresh() { # the files of a run from nothing on the same tree
    rm -rf "$work/fresh" "$work/fresh-cache" && mkdir -p "$work/fresh"
    XDG_CACHE_HOME=$work/fresh-cache index "$work/fresh" >/dev/null
    cmp -s "$work/fresh/bench_index.trvl" "$work/out/bench_index.trvl" &&
        cmp -s "$work/fresh/bench_data.trvl" "$work/out/bench_data.trvl" && echo yes || echo NO
}
edit_one_percent() {
    find "$corpus" -type f | LC_ALL=C sort | awk 'NR % 100 == 0' | while read -r f; do
        printf '\nedited %s zqxrerun\n' "$RANDOM" >>"$f"
    done
    sleep 2.5 # past the store's settling time, as a user's edits are
}
median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

declare -A times mems same
for ((r = 1; r <= runs; r++)); do
    rm -rf "$work/out" "$XDG_CACHE_HOME" && mkdir -p "$work/out"
    read -r t m _ < <(index "$work/out")
    times[first]+="$t " mems[first]+="$m "
    sleep 2.5
    read -r t m _ < <(index "$work/out")
    times[unchanged]+="$t " mems[unchanged]+="$m "
    edit_one_percent
    read -r t m _ < <(index "$work/out")
    times[edited]+="$t " mems[edited]+="$m "
    same[edited]+="$(same_as_fresh) "
done
printf '| run | wall (s), median of %d | peak memory (MB) | files as a run from nothing |\n' "$runs"
printf '|---|---|---|---|\n'
for k in first unchanged edited; do
    printf '| %s | %s | %s | %s |\n' "$k" "$(echo "${times[$k]}" | median)" \
        "$(( $(echo "${mems[$k]}" | median) / 1024 ))" "${same[$k]:--}"
done
echo "(wall: first ${times[first]}/ unchanged ${times[unchanged]}/ 1 % edited ${times[edited]})"
