#!/usr/bin/env bash
# make-doc-corpus.sh [OUTDIR] (default /tmp/trvl-doc-corpus)
#
# A corpus of documents for the document benchmarks, made from Debian material nobody on
# this team wrote:
#   OUTDIR/pdf/    man pages of section 1 rendered by groff's PDF device
#   OUTDIR/docx/, OUTDIR/odt/, OUTDIR/epub/, OUTDIR/pptx/
#                  HTML pages of the shared text corpus (../shared/bench/make-corpus.sh,
#                  /tmp/trvl-corpus/medium) converted by pandoc
#   OUTDIR/stats.txt   file counts and bytes per kind, and a digest of the file list
# Environment: PDFS=200 (man pages), PAGES=60 (HTML pages per converted kind),
# TEXT_CORPUS=/tmp/trvl-corpus/medium. The same packages give the same corpus.
set -euo pipefail
export LC_ALL=C
out=${1:-/tmp/trvl-doc-corpus}
pdfs=${PDFS:-200}
pages=${PAGES:-60}
text=${TEXT_CORPUS:-/tmp/trvl-corpus/medium}

need=""
for p in groff pandoc; do
    dpkg -s "$p" >/dev/null 2>&1 || need="$need $p"
done
if [ -n "$need" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $need
fi
[ -d "$text" ] || { echo "no text corpus at $text (run ../shared/bench/make-corpus.sh)" >&2; exit 2; }

rm -rf "$out"
mkdir -p "$out"/{pdf,docx,odt,epub,pptx}

# Man pages: the first $pdfs of section 1 in name order that groff renders cleanly.
n=0
while IFS= read -r page && [ "$n" -lt "$pdfs" ]; do
    name=$(basename "$page" .gz)
    if zcat -f "$page" | groff -man -Tpdf 2>/dev/null >"$out/pdf/$name.pdf" &&
        [ -s "$out/pdf/$name.pdf" ]; then
        n=$((n + 1))
    else
        rm -f "$out/pdf/$name.pdf"
    fi
done < <(find /usr/share/man/man1 -maxdepth 1 -type f -name '*.gz' | sort)

# HTML pages of the text corpus, in path order, converted to each kind.
mapfile -t html < <(find "$text" -type f -name '*.html' | sort | head -n "$pages")
for f in "${html[@]}"; do
    base=$(echo "${f#"$text"/}" | tr '/' '_')
    base=${base%.html}
    for kind in docx odt epub pptx; do
        pandoc --quiet -f html -t "$kind" -o "$out/$kind/$base.$kind" "$f" 2>/dev/null ||
            rm -f "$out/$kind/$base.$kind"
    done
done

{
    for kind in pdf docx odt epub pptx; do
        printf '%-5s %5d files %8d KB\n' "$kind" "$(find "$out/$kind" -type f | wc -l)" \
            "$(du -sk "$out/$kind" | cut -f1)"
    done
    echo "file list digest: $(cd "$out" && find . -type f | sort | sha256sum | cut -c1-16)"
} | tee "$out/stats.txt"
