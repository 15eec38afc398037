#!/usr/bin/env bash
# Builds Trovella and starts it.
#   ./run.sh                  the desktop program (the launcher) on a desktop session;
#                             without a display, a demonstration on the command line:
#                             indexes the shipped manual and docs and searches them
#   ./run.sh FOLDER [WORDS]   the same demonstration over FOLDER (and WORDS) when there
#                             is no display
#   ./run.sh index|search|... the command-line front end trvl with these arguments
#   ./run.sh package          the Debian package, build-package/trovella_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
trovella_install_missing
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
bin=build/bin

case "${1:-}" in
package)
    # A build of its own without the tests and benchmarks: the package holds neither.
    cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTROVELLA_TESTS=OFF -DTROVELLA_BENCH=OFF >/dev/null
    cmake --build build-package
    cd build-package
    cpack -G DEB
    exit
    ;;
index | list-files | list | search | verify | squeeze | unsqueeze | settings | help | --help | -h | --version)
    cmake --build build --target trvl squeeze trovella_runtime_files
    exec "$bin/trvl" "$@"
    ;;
esac

cmake --build build --target trovella trvl squeeze trovella_runtime_files trovella_manual
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
    exec "$bin/trovella"
fi

# No display: the main job on the command line.
if [ $# -gt 0 ]; then
    top=$(cd "$1" && pwd)/
    shift
    words=("$@")
    [ ${#words[@]} -gt 0 ] || words=("file*")
else
    top=$(pwd)/docs/
    words=("index*" "search*")
fi
out=build/demo
mkdir -p "$out"
echo "== indexing $top"
"$bin/trvl" index --top "$top" --out "$out/" --name demo --title "Demonstration" \
    --all-subfolders --min-size 0 --yes --quiet
echo
echo "== searching for: ${words[*]} (any word, sorted by occurrence)"
status=0
"$bin/trvl" search "$out/demo_index.trvl" --top "$top" --type any --sort --extracts 3 \
    --report html -- "${words[@]}" || status=$?
echo
if [ "$status" -le 1 ]; then
    echo "The HTML report (path above) opens in any web browser."
fi
echo "To use the windows, run ./run.sh on a desktop session (or start $bin/trovella)."
