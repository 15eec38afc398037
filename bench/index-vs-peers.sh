#!/usr/bin/env bash
# The whole `trvl index` on the benchmark corpus, side by side in one run with the
# peers a user would pick instead (swish-e, swish++, Xapian omindex, Recoll, SQLite
# FTS5) and with the time to read every corpus byte, through the shared harness.
#   bench/index-vs-peers.sh [CORPUS_ROOT] [OUT_ROOT]
# Environment as for ../shared/bench/run-peers.sh (SIZES, PEERS, BUILD_RUNS_medium, ...).
# The table lands in OUT_ROOT/results/tables.md (default /tmp/trvl-bench).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
shared=${TROVELLA_SHARED:-$here/../shared}
cmake -S "$here" -B "$here/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTROVELLA_TESTS=OFF >/dev/null
cmake --build "$here/build-bench" --target trvl squeeze trovella_runtime_files >/dev/null
# A private copy, so that rebuilding during a long run cannot change what is measured.
bin=$(mktemp -d /tmp/trvl-bench-bin.XXXXXX)
cp -a "$here/build-bench/bin/." "$bin/"
export TRVL="$bin/trvl"
# Each of the harness's builds is a first run, as the peers' are: a cache folder that
# cannot be made keeps trvl from finding what the run before kept (bench/rerun-trvl.sh
# measures re-runs).
touch "$bin/not-a-folder"
export XDG_CACHE_HOME="$bin/not-a-folder/cache"
export PEERS=${PEERS:-"readbound swish-e swishpp omega recoll sqlite-fts5 trovella"}
exec "$shared/bench/run-peers.sh" "$@"
