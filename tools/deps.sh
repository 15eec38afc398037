#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when missing.
# Sourced by run.sh and test.sh; does nothing when everything is there.
set -euo pipefail

TROVELLA_PACKAGES="g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
clang libclang-rt-14-dev binutils gzip libxml2-dev qt6-base-dev qt6-qpa-plugins fonts-dejavu-core xdg-utils"

trovella_install_missing() {
    local missing=""
    for p in $TROVELLA_PACKAGES "$@"; do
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
