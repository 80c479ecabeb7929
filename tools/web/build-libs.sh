#!/usr/bin/env bash
# Builds the libraries the browser build links, with Debian's emscripten, from Debian's own
# source packages, into PREFIX (include/, lib/, lib/cmake/):
#
#   SDL2 (emscripten video over WebGL, Web Audio, touch, gamepads; no threads)
#   SDL2_image (PNG and JPEG through its built-in stb_image; every other format off)
#   FreeType (TrueType outlines only) and SDL2_ttf (no HarfBuzz)
#   SDL2_mixer (OGG through its built-in stb_vorbis, MP3 through dr_mp3, WAV; nothing else)
#   Lua 5.1 and TinyXML (built as Debian builds them), nlohmann-json (headers)
#
#   tools/web/build-libs.sh PREFIX [JOBS]
#
# A finished prefix carries a stamp with the hash of this script: a second run with the same
# script returns at once. The sources are fetched by fetch-sources.sh (the machine's apt
# sources are left as they are) into PREFIX.src, removed once the build succeeds.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
prefix=${1:?usage: build-libs.sh PREFIX [JOBS]}
jobs=${2:-$(nproc)}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
stamp="$prefix/.built"
recipe=$(cat "$here/build-libs.sh" "$here/fetch-sources.sh" | sha256sum | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
  echo "web libraries: $prefix is up to date"
  exit 0
fi

# Debian's emscripten tools run on the node found first on the PATH; they need Debian's
# JavaScript modules (acorn) when that node is not Debian's own.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

src="$prefix.src"
work="$prefix.work"
# Only a folder this script made (or an empty one) is cleared.
if [ -n "$(ls -A "$prefix")" ] && [ ! -f "$stamp" ] && [ ! -f "$prefix/.building" ]; then
  echo "build-libs: $prefix is not empty and was not made by this script" >&2
  exit 1
fi
rm -rf "$prefix" "$work"
mkdir -p "$prefix/include" "$prefix/lib" "$work"
touch "$prefix/.building"
started=$(date +%s)
"$here/fetch-sources.sh" "$src" libsdl2 libsdl2-image freetype libsdl2-ttf libsdl2-mixer lua5.1 tinyxml

flags="-O2"
# One CMake build: configure, build, install into the prefix.
cmake_lib() {
  local name=$1 dir=$2
  shift 2
  echo "== $name"
  emcmake cmake -S "$dir" -B "$work/$name" -G "Unix Makefiles" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$flags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    "$@" >"$work/$name.configure.log" 2>&1 || {
    tail -n 40 "$work/$name.configure.log" >&2
    return 1
  }
  cmake --build "$work/$name" -j "$jobs" >"$work/$name.build.log" 2>&1 || {
    tail -n 40 "$work/$name.build.log" >&2
    return 1
  }
  cmake --install "$work/$name" >"$work/$name.install.log" 2>&1
}

cmake_lib sdl2 "$src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF

cmake_lib sdl2_image "$src/libsdl2-image" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_PNG_SAVE=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF

# FreeType with the modules TrueType fonts need and nothing else (every other driver is
# compiled but never registered, so the linker drops it).
cat >"$src/freetype/include/freetype/config/ftmodule.h" <<'EOF'
/* The font drivers and helpers of the browser build: TrueType outlines only. */
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
EOF
cmake_lib freetype "$src/freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

cmake_lib sdl2_ttf "$src/libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF

cmake_lib sdl2_mixer "$src/libsdl2-mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_WAVE=ON

# Lua 5.1 from Debian's patched tree, as Debian compiles it (POSIX, C linkage header).
echo "== lua5.1"
lua="$src/lua5.1/src"
printf '#ifndef _LUA_DEB_MULTIARCH_\n#define _LUA_DEB_MULTIARCH_\n#define DEB_HOST_MULTIARCH "wasm32-emscripten"\n#endif\n' \
  >"$prefix/include/lua5.1-deb-multiarch.h"
mkdir -p "$work/lua"
for c in "$lua"/*.c; do
  case $(basename "$c") in lua.c | luac.c | print.c) continue ;; esac
  emcc $flags -DLUA_USE_POSIX -I"$prefix/include" -c "$c" -o "$work/lua/$(basename "$c" .c).o"
done
emar rcs "$prefix/lib/liblua5.1.a" "$work"/lua/*.o
cp "$lua/lua.h" "$lua/luaconf.h" "$lua/lualib.h" "$lua/lauxlib.h" "$src/lua5.1/etc/lua.hpp" \
  "$prefix/include/"

# TinyXML with its STL interface, as Debian builds it.
echo "== tinyxml"
mkdir -p "$work/tinyxml"
for c in tinyxml tinystr tinyxmlerror tinyxmlparser; do
  em++ $flags -DTIXML_USE_STL -c "$src/tinyxml/$c.cpp" -o "$work/tinyxml/$c.o"
done
emar rcs "$prefix/lib/libtinyxml.a" "$work"/tinyxml/*.o
cp "$src/tinyxml/tinyxml.h" "$src/tinyxml/tinystr.h" "$prefix/include/"

# nlohmann-json: headers only, the ones the native build uses (Debian's nlohmann-json3-dev).
echo "== nlohmann-json"
cp -r /usr/include/nlohmann "$prefix/include/"

for name in "$src"/*/.debian-version; do
  printf '%s %s\n' "$(basename "$(dirname "$name")")" "$(cat "$name")"
done >"$prefix/VERSIONS"
rm -rf "$src" "$work"
rm -f "$prefix/.building"
echo "$recipe" >"$stamp"
echo "web libraries built into $prefix in $(($(date +%s) - started)) s"
