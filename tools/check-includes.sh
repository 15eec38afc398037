#!/usr/bin/env bash
# Holds every include of our own headers to the order of the layers: a folder may
# include its own headers and those of the folders below it, never one above or a
# sibling it must not know. The engine (everything but desktop/) includes no Qt.
# Prints each offending include and fails when there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# folder: the folders whose headers it may include (besides its own). The windows may
# use the whole engine below them; trvl is a sibling they do not know.
all_engine="reports search indexing documents text base squeeze textloader"
declare -A allowed=(
    [squeeze]=""
    [textloader]=""
    [base]="squeeze textloader"
    [text]="base"
    [documents]="text base"
    [indexing]="documents text base squeeze"
    [search]="indexing documents text base squeeze"
    [reports]="search indexing documents text base"
    [cli]="$all_engine"
    [desktop/widgets]="$all_engine"
    [desktop/popup]="desktop/widgets $all_engine"
    [desktop/largedisplay]="desktop/widgets $all_engine"
    [desktop/indexwindow]="desktop/popup desktop/largedisplay desktop/widgets $all_engine"
    [desktop/searchwindow]="desktop/popup desktop/largedisplay desktop/widgets $all_engine"
    [desktop/launcher]="desktop/indexwindow desktop/searchwindow desktop/popup desktop/largedisplay desktop/widgets $all_engine"
    [desktop]="desktop/launcher desktop/widgets $all_engine"
)
engine="squeeze textloader base text documents indexing search reports cli"

# The folder a header path belongs to: desktop/ has one layer per subfolder.
layer_of() {
    case "$1" in
    desktop/*/*) echo "${1%/*}" ;;
    */*) echo "${1%%/*}" ;;
    esac
}

faults=0
for folder in "${!allowed[@]}"; do
    if [ "$folder" = desktop ]; then
        files=$(find desktop -maxdepth 1 -name '*.cpp' -o -maxdepth 1 -name '*.h')
    else
        files=$(find "$folder" -name '*.cpp' -o -name '*.h')
    fi
    for file in $files; do
        while IFS= read -r header; do
            target=$(layer_of "$header")
            [ -z "$target" ] || [ "$target" = "$folder" ] && continue
            case " ${allowed[$folder]} " in *" $target "*) continue ;; esac
            echo "$file includes $header ($folder may not know $target)"
            faults=$((faults + 1))
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
        case " $engine " in *" $folder "*)
            if grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file"; then
                echo "$file: the engine includes no Qt"
                faults=$((faults + 1))
            fi ;;
        esac
    done
done

if [ "$faults" -ne 0 ]; then
    echo "check-includes: $faults include(s) against the layers"
    exit 1
fi
echo "check-includes: every include follows the layers"
