#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-websockets-dev qt6-svg-dev qt6-multimedia-dev qt6-positioning-dev
    qt6-webengine-dev qt6-image-formats-plugins libqt6opengl6-dev qt6-translations-l10n
    libsqlite3-dev libmp3lame-dev libzbar-dev libqrencode-dev libssl-dev libicu-dev zlib1g-dev
    libnss3-dev
    rapidjson-dev libsimdjson-dev libplist-dev libcpp-httplib-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    fonts-wqy-microhei
    clang-format time mold lld
    clang libclang-rt-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg -s "$p" >/dev/null 2>&1; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
