#!/usr/bin/env bash
# Installs a build into a temporary prefix and uses it as a user would: the installed
# trvl, run from another folder, must find its texts, common words and libraries under
# the prefix (not in the build folder); the desktop entry and AppStream file must pass
# their validators; the Debian package must hold the same files and computed dependencies.
#   tests/install/check-install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "-- cmake --install"
cmake --install "$build" --prefix "$work/usr" >/dev/null
prefix=$work/usr
libdir=$(dirname "$(find "$prefix" -name 'libsqueeze.so.1' -print -quit)")
[ -n "$libdir" ] && [ "$(basename "$libdir")" = trovella ] || fail "libsqueeze.so.1 not in a trovella library folder"
for f in bin/trvl bin/trovella share/trovella/trvl.dat share/trovella/cwds.txt \
    share/trovella/manual/trvl.htm share/trovella/trvl_user_manual.zip \
    share/applications/org.trovella.Trovella.desktop share/metainfo/org.trovella.Trovella.metainfo.xml \
    share/icons/hicolor/scalable/apps/org.trovella.Trovella.svg \
    share/icons/hicolor/48x48/apps/org.trovella.Trovella.png \
    share/man/man1/trvl.1.gz share/man/man1/trovella.1.gz share/bash-completion/completions/trvl \
    share/doc/trovella/copyright share/doc/trovella/changelog.gz; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -f "$libdir/libtrvldocs.so" ] || fail "the document readers are not beside libsqueeze"
readelf -d "$libdir/libsqueeze.so.1" | grep -q 'SONAME.*\[libsqueeze\.so\.1\]' || fail "libsqueeze has no soname"
for program in "$prefix/bin/trvl" "$prefix/bin/trovella" "$libdir/libtrvldocs.so"; do
    ! ldd "$program" | grep -q "not found" || fail "$program has unresolved libraries"
    ! readelf -d "$program" | grep -q "$build" || fail "$program keeps a run path into the build folder"
done

echo "-- validators"
desktop-file-validate "$prefix/share/applications/org.trovella.Trovella.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.trovella.Trovella.metainfo.xml" >/dev/null
if command -v groff >/dev/null; then
    for page in trvl trovella; do
        warnings=$(gzip -dc "$prefix/share/man/man1/$page.1.gz" | groff -man -wall -z 2>&1)
        [ -z "$warnings" ] || fail "$page.1: $warnings"
    done
fi

echo "-- the installed trvl, from another folder"
trvl=$prefix/bin/trvl
"$trvl" --version | grep -qx "trvl (Trovella) [0-9.]*" || fail "trvl --version"
mkdir -p "$work/Field notes/travel/2026" "$work/Field notes/kitchen" "$work/out"
printf 'The zebra crossing near the station.\n' >"$work/Field notes/top.txt"
printf '<html><head><title>Rome &amp; Naples</title></head><body>zebra in Rome</body></html>\n' \
    >"$work/Field notes/travel/2026/rome.htm"
printf 'Bread, no zebra here but flour.\n' >"$work/Field notes/kitchen/bread.txt"
printf 'zebra\n' >"$work/Field notes/kitchen/$(printf 'odd\377').txt"
# A document too: the readers are loaded from the installed library folder.
python3 - "$work/Field notes/kitchen/menu.odt" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("mimetype", "application/vnd.oasis.opendocument.text", zipfile.ZIP_STORED)
    z.writestr("content.xml", '<?xml version="1.0" encoding="UTF-8"?>'
        '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:text>'
        '<text:p>A zebra cake on the menu.</text:p></office:text></office:body></office:document-content>')
PY
(cd "$work/out" && "$trvl" index --top "../Field notes" --all-subfolders --documents \
    --min-size 0 --quiet) || fail "trvl index --all-subfolders"
[ -f "$work/out/Field notes_index.trvl" ] || fail "the index is not named after the top folder"
(cd / && "$trvl" search "$work/out/Field notes_index.trvl" --top "$work/Field notes" \
    --type any --sort --json zebra) >"$work/search.json" || fail "trvl search --json"
python3 - "$work/search.json" "$work/Field notes" <<'PY'
import base64, json, os, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
top = os.fsencode(sys.argv[2]) + b"/"
assert doc["type"] == "any" and doc["words"] == ["zebra"], doc
assert doc["count"] == 5 == len(doc["files"]), doc["count"]
found = set()
for f in doc["files"]:
    rel = base64.b64decode(f["relative_path_base64"]) if "relative_path_base64" in f \
        else f["relative_path"].encode()
    path = base64.b64decode(f["path_base64"]) if "path_base64" in f else f["path"].encode()
    assert path == top + rel and os.path.isfile(path), path
    assert f["occurrence_value"] > 0
    found.add(rel)
assert found == {b"top.txt", b"travel/2026/rome.htm", b"kitchen/bread.txt",
                 b"kitchen/odd\xff.txt", b"kitchen/menu.odt"}, found
rome = [f for f in doc["files"] if f["relative_path"] == "travel/2026/rome.htm"][0]
assert rome["title"] == "Rome & Naples", rome
PY
"$trvl" verify "$work/out/Field notes_index.trvl" >/dev/null || fail "trvl verify"

echo "-- bash completion"
commands=$(bash -c 'source "$1"; COMP_WORDS=(trvl se); COMP_CWORD=1; _trvl; echo "${COMPREPLY[*]}"' \
    _ "$prefix/share/bash-completion/completions/trvl")
[ "$commands" = "search settings" ] || fail "completion of 'trvl se' gave '$commands'"

echo "-- cpack -G DEB"
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(find "$work/package" -maxdepth 1 -name 'trovella_*.deb' -print -quit)
[ -n "$deb" ] || fail "no .deb was made"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libqt6widgets6 libpoppler libzip libxml2 libxxhash qt6-qpa-plugins; do
    [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/trvl ./usr/bin/trovella ./usr/share/trovella/trvl.dat \
    ./usr/share/applications/org.trovella.Trovella.desktop ./usr/share/man/man1/trvl.1.gz \
    ./usr/share/doc/trovella/copyright \
    ./usr/share/metainfo/org.trovella.Trovella.metainfo.xml \
    ./usr/share/icons/hicolor/256x256/apps/org.trovella.Trovella.png; do
    grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
grep -q "/trovella/libsqueeze.so.1" <<<"$contents" || fail "the package lacks libsqueeze.so.1"
echo "install and package: all in order ($(basename "$deb"))"
