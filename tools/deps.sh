#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when missing.
# Sourced by run.sh and test.sh; does nothing when everything is there.
set -euo pipefail

TROVELLA_PACKAGES="g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev desktop-file-utils appstream dpkg-dev file python3
clang binutils gzip libxml2-dev libxxhash-dev libzip-dev libpoppler-private-dev qt6-base-dev qt6-qpa-plugins fonts-dejavu-core xdg-utils"

trovella_apt_install() {
    local missing=""
    for p in "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
    done
    if [ -n "$missing" ]; then
        echo "installing:$missing" >&2
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
    fi
}

trovella_install_missing() {
    # shellcheck disable=SC2086 # the lists are split on purpose
    trovella_apt_install $TROVELLA_PACKAGES "$@"
    # The sanitizer and fuzzer runtime of whichever clang the release has.
    local major
    major=$(clang -dumpversion 2>/dev/null | cut -d. -f1)
    if [ -n "$major" ]; then
        trovella_apt_install "libclang-rt-$major-dev"
    fi
}
