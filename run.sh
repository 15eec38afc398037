#!/usr/bin/env bash
# Builds Trovella and starts it. Arguments go to the program (trvl for now).
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
trovella_install_missing
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target trvl squeeze trovella_runtime_files
if [ $# -eq 0 ]; then
    exec build/bin/trvl --help
fi
exec build/bin/trvl "$@"
