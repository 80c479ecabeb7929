#!/usr/bin/env bash
# Builds the browser build of the game with emscripten against the libraries of
# build-libs.sh, and writes the site (make-site.py):
#
#   tools/web/build-game.sh BUILD_WEB PREFIX RESOURCES [JOBS]
#
# BUILD_WEB/cmake  the emscripten build: page/velkarion.{js,wasm} (the page's program) and
#                  velkarion.js (the same game as a node program, for the replays)
# BUILD_WEB/site   the folder to put on a web server
# RESOURCES is the native build's content folder (build/Resources).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:?usage: build-game.sh BUILD_WEB PREFIX RESOURCES [JOBS]}
prefix=${2:?}
resources=${3:?}
jobs=${4:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Debian's python (its fontTools), whatever python3 the PATH finds first.

mkdir -p "$out"
started=$(date +%s)
if [ ! -f "$out/cmake/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release -DVELK_TESTS=OFF \
    -DVELK_WEB_PREFIX="$prefix" >"$out/configure.log" 2>&1 || {
    tail -n 40 "$out/configure.log" >&2
    exit 1
  }
fi
cmake --build "$out/cmake" -j "$jobs"
/usr/bin/python3 "$here/make-site.py" --page-dir "$out/cmake/page" --resources "$resources" \
  --font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc \
  --texts "$root/Classes" "$root/content" "$resources" --out "$out/site" --jobs "$jobs"
echo "browser build: $out/site in $(($(date +%s) - started)) s"
