#!/usr/bin/env bash
# doc-vs-recoll.sh [DOC_CORPUS] [TRVL]
#
# Trovella against Recoll on a corpus of documents (PDF, Word, OpenDocument text, EPUB,
# PowerPoint), the same files for both:
#   - the index run from a cold document cache: wall time, CPU time (user + system, the
#     helper programs included), peak memory (largest single process: recollindex or one
#     of its helpers, trvl), documents indexed and documents per wall second;
#   - Trovella's index run a second time, its document cache now warm;
#   - a two-word phrase search (default "must be": man pages in the PDFs and pages of every
#     converted kind) run twice, first run straight after the index runs and second run,
#     with the number of files found by each tool.
# It prints a Markdown table, also kept in OUT/results.md.
#
#   DOC_CORPUS  default /tmp/trvl-doc-corpus, made by bench/make-doc-corpus.sh
#   TRVL        the trvl program, default build-bench/bin/trvl of this checkout
#               (cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
#                -DTROVELLA_GUI=OFF -DTROVELLA_TESTS=OFF && cmake --build build-bench --target trvl)
# Environment: OUT=/tmp/trvl-doc-bench (indexes, caches, logs), PH1=must PH2=be (the phrase).
#
# Recoll (Debian recollcmd) reads PDFs through pdftotext (poppler-utils) and PowerPoint
# files through a Python helper that needs lxml (python3-lxml); Word and OpenDocument
# files are read inside recollindex, EPUB by a helper that brings its own reader. Its
# helpers start with "#!/usr/bin/env python3", so the system's Python is put first on
# PATH (a Python of one's own, without lxml, would leave every PowerPoint file unread).
# Recoll names a .odt file application/vnd.sun.xml.writer and an EPUB chapter text/html,
# so both are among its indexed types; the corpus has no HTML file of its own. Recoll keeps
# no document cache apart from its index: a new index folder is a cold start. Everything
# else is Recoll's default (multi-threaded indexer, English stemming), as in
# ../shared/bench/peers/recoll.sh.
set -euo pipefail
export LC_ALL=C
HERE=$(cd "$(dirname "$0")" && pwd)
CORPUS=$(readlink -f "${1:-/tmp/trvl-doc-corpus}")
TRVL=$(readlink -f "${2:-$HERE/../build-bench/bin/trvl}")
OUT=${OUT:-/tmp/trvl-doc-bench}
PH1=${PH1:-must}
PH2=${PH2:-be}
KINDS=(pdf docx odt epub pptx)

need=""
for p in recollcmd poppler-utils python3-lxml time; do
    dpkg -s "$p" >/dev/null 2>&1 || need="$need $p"
done
if [ -n "$need" ]; then
    # shellcheck disable=SC2086 # a list of names
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $need
fi
[ -x "$TRVL" ] || { echo "no trvl program at $TRVL" >&2; exit 2; }
for k in "${KINDS[@]}"; do
    [ -d "$CORPUS/$k" ] || { echo "no $CORPUS/$k (run bench/make-doc-corpus.sh)" >&2; exit 2; }
done
"$TRVL" index --help 2>&1 | grep -q -- '--documents' ||
    { echo "$TRVL has no --documents option" >&2; exit 2; }

rm -rf "$OUT"
mkdir -p "$OUT"
OUT=$(readlink -f "$OUT")
RPATH=/usr/bin:/bin:$PATH # the system's Python for Recoll's helpers

warm_corpus() { find "$CORPUS" -type f -print0 | xargs -0 cat >/dev/null; }

# timed LOG CMD...: runs CMD with its output in LOG; sets WALL USER SYS RSS (seconds, KB).
timed() {
    local log=$1
    shift
    /usr/bin/time -f '%e %U %S %M' -o "$OUT/.time" "$@" >"$log" 2>&1 || {
        echo "failed: $*  (see $log)" >&2
        tail -5 "$log" >&2
        exit 1
    }
    read -r WALL USER SYS RSS <"$OUT/.time"
}

# query_ms LOG CMD...: runs CMD once with its output in LOG; prints the wall milliseconds.
query_ms() {
    local log=$1 t0 t1
    shift
    t0=$(date +%s%N)
    "$@" >"$log" 2>&1 || true # a search that finds nothing may exit non-zero
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}

rows=()
row() { rows+=("$(printf '| %s | %s | %s | %s | %s | %s | %s |' "$@")"); }
cpu() { awk -v u="$1" -v s="$2" 'BEGIN { printf "%.2f", u + s }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
rate() { awk -v n="$1" -v w="$2" 'BEGIN { printf "%.0f", (w > 0 ? n / w : 0) }'; }

files=0
for k in "${KINDS[@]}"; do
    files=$((files + $(find "$CORPUS/$k" -type f -name "*.$k" | wc -l)))
done
echo "corpus $CORPUS: $files documents; phrase \"$PH1 $PH2\"; trvl $TRVL"

# --- Recoll
conf=$OUT/recoll-conf
mkdir -p "$conf" "$OUT/recoll-index"
cat >"$conf/recoll.conf" <<CONFEOF
topdirs = $CORPUS
dbdir = $OUT/recoll-index/xapiandb
indexedmimetypes = application/pdf \
 application/vnd.openxmlformats-officedocument.wordprocessingml.document \
 application/vnd.oasis.opendocument.text application/vnd.sun.xml.writer \
 application/epub+zip text/html \
 application/vnd.openxmlformats-officedocument.presentationml.presentation
skippedNames+ = stats.txt
noaspell = 1
loglevel = 2
logfilename = $OUT/recoll.log
CONFEOF
warm_corpus
sync
timed "$OUT/recoll-index.log" env PATH="$RPATH" recollindex -c "$conf" -z
# Documents in the index: distinct files of the corpus' kinds (folders and a file's
# parts, such as an EPUB's chapters, are entries of their own in Recoll).
docs_of() { grep -o 'file://[^]]*' | sed 's|^file://||' | grep -E "\.($(
    IFS='|'
    echo "${KINDS[*]}"
))\$" | sort -u; }
env PATH="$RPATH" recollq -c "$conf" -b -n 0-10000000 'mime:*' 2>/dev/null | docs_of >"$OUT/recoll-docs.txt"
rdocs=$(wc -l <"$OUT/recoll-docs.txt")
rq=(env PATH="$RPATH" recollq -c "$conf" -n 0-10000000 "\"$PH1 $PH2\"")
r1=$(query_ms "$OUT/recoll-q1.txt" "${rq[@]}")
r2=$(query_ms "$OUT/recoll-q2.txt" "${rq[@]}")
docs_of <"$OUT/recoll-q2.txt" >"$OUT/recoll-hits.txt"
row "Recoll (cold)" "$WALL" "$(cpu "$USER" "$SYS")" "$(mb "$RSS")" "$rdocs" "$(rate "$rdocs" "$WALL")" \
    "$r1 / $r2 ms, $(wc -l <"$OUT/recoll-hits.txt") files"

# --- Trovella
subs=()
for k in "${KINDS[@]}"; do subs+=(--subfolder "$k"); done
# --exclude-top-files leaves out stats.txt beside the kinds' folders, as Recoll's skippedNames does.
opts=(--top "$CORPUS/" --name docs --title docs "${subs[@]}" --subfolders-of-subfolders
    --exclude-top-files --min-size 0 --special-letters include --documents --yes --quiet)
export XDG_CACHE_HOME=$OUT/xdg-cache XDG_DATA_HOME=$OUT/xdg-data
mkdir -p "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$OUT/trvl-index"
warm_corpus
sync
timed "$OUT/trvl-index-cold.log" "$TRVL" index "${opts[@]}" --out "$OUT/trvl-index/"
idx=$OUT/trvl-index/docs_index.trvl
"$TRVL" list "$idx" >"$OUT/trvl-list.txt"
tdocs=$(grep -cE "\.($(
    IFS='|'
    echo "${KINDS[*]}"
))\$" "$OUT/trvl-list.txt" || true)
cold=("$WALL" "$(cpu "$USER" "$SYS")" "$(mb "$RSS")" "$tdocs" "$(rate "$tdocs" "$WALL")")

# Warm: the documents' texts are cached; what the first run kept of its files is not used.
rm -rf "$OUT/trvl-index" "$XDG_CACHE_HOME/Quillon Systems/runs"
mkdir -p "$OUT/trvl-index"
timed "$OUT/trvl-index-warm.log" "$TRVL" index "${opts[@]}" --out "$OUT/trvl-index/"
warm=("$WALL" "$(cpu "$USER" "$SYS")" "$(mb "$RSS")" "$tdocs" "$(rate "$tdocs" "$WALL")")

tq=("$TRVL" search "$idx" --top "$CORPUS/" --type phrase -- "$PH1" "$PH2")
t1=$(query_ms "$OUT/trvl-q1.txt" "${tq[@]}")
t2=$(query_ms "$OUT/trvl-q2.txt" "${tq[@]}")
thits=$(sed -n 's/^Number of files found with matches: //p' "$OUT/trvl-q2.txt" | tail -1)
row "Trovella (cold cache)" "${cold[@]}" "$t1 / $t2 ms, ${thits:-0} files"
row "Trovella (warm cache)" "${warm[@]}" "—"
rm -f "$OUT/.time"

{
    echo "$files documents in $CORPUS ($(for k in "${KINDS[@]}"; do
        printf '%s %s ' "$(find "$CORPUS/$k" -type f -name "*.$k" | wc -l)" "$k"
    done | sed 's/ $//')), $(nproc) cores; phrase \"$PH1 $PH2\""
    echo
    echo "| index run | wall s | CPU s | peak MB | documents | documents/s | phrase search 1st / 2nd run, files found |"
    echo "|---|---:|---:|---:|---:|---:|---|"
    printf '%s\n' "${rows[@]}"
} | tee "$OUT/results.md"

# Documents one tool has and the other has not.
sed "s|^$CORPUS/||" "$OUT/recoll-docs.txt" | sort >"$OUT/recoll-docs.rel"
grep -E "\.($(
    IFS='|'
    echo "${KINDS[*]}"
))\$" "$OUT/trvl-list.txt" | sed "s|^$CORPUS/||" | sort >"$OUT/trvl-docs.rel" || true
only_r=$(comm -23 "$OUT/recoll-docs.rel" "$OUT/trvl-docs.rel" | wc -l)
only_t=$(comm -13 "$OUT/recoll-docs.rel" "$OUT/trvl-docs.rel" | wc -l)
if [ "$only_r" -gt 0 ] || [ "$only_t" -gt 0 ]; then
    echo
    echo "indexed by Recoll only: $only_r, by Trovella only: $only_t (lists: comm of $OUT/recoll-docs.rel and $OUT/trvl-docs.rel)"
fi
