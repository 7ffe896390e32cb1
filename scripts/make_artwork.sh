#!/usr/bin/env bash
# Draws the introduction pages (assets/images/introduction_*) and the platform server's banner
# and advertisement pictures (server/images/banner-*, ad-*) with the generator in
# scripts/artwork, then they are committed. Needs a configured build folder and the WenQuanYi
# Micro Hei font: scripts/make_artwork.sh
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORBILO_BUILD_DIR:-$ROOT/build}"
cmake --build "$BUILD" --target orbilo-artwork -j "${ORBILO_JOBS:-2}"
"$BUILD/scripts/artwork/orbilo-artwork" "$ROOT"
