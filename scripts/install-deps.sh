#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing:
# as root directly, otherwise through sudo, otherwise prints the line to run.
set -euo pipefail

PACKAGES=(
    g++ cmake ninja-build make pkg-config ccache
    qt6-base-dev libgl-dev
    libsqlite3-dev pxlib-dev libasound2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core libxcb1-dev
    qt6-translations-l10n poppler-utils sqlite3
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO=(sudo -n)
else
    echo "Please install the missing packages first:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq "${missing[@]}"
