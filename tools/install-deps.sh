#!/usr/bin/env bash
# Installs the Debian packages the build, the content generation and the tests need,
# only those that are missing. Run as root (or with sudo available).
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config clang libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libtinyxml-dev liblua5.1-0-dev nlohmann-json3-dev
  librsvg2-dev libcairo2-dev libjpeg62-turbo-dev fonts-wqy-microhei fonts-play libvorbis-dev
  libmp3lame-dev gettext
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils openbox
  lua5.1 libxml2-utils pngcheck vorbis-tools sox libsox-fmt-mp3 valgrind
  desktop-file-utils appstream groff-base
)
# `install-deps.sh web`: what the browser build and its test add (emscripten with Debian's
# JavaScript modules, Chromium, the font subsetter, the picture shrinker; npm for the test's
# puppeteer-core).
if [ "${1:-}" = "web" ]; then
  PACKAGES=(emscripten node-acorn chromium python3-fonttools imagemagick pngquant)
  if ! command -v npm >/dev/null; then PACKAGES+=(npm); fi
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# Another install (a second build running beside this one) holds the package lock: wait for it.
APT=(apt-get -o DPkg::Lock::Timeout=900)
$SUDO "${APT[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $SUDO "${APT[@]}" install -y -qq --no-install-recommends "${missing[@]}"
