#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web build's libraries once into a cached prefix: the Debian source packages
# pinned in versions.txt, fetched with a private apt state under the build folder (nothing
# is written under /etc/apt), compiled with emscripten; header-only packages are unpacked.
# Usage: tools/web/deps.sh [BUILD_DIR]   (default build/web-deps); prints the prefix.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-$root/build/web-deps}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
prefix="$out/prefix"
pins="$here/versions.txt"
stamp="$prefix/.versions"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

if [ -f "$stamp" ] && cmp -s "$pins" "$stamp"; then
  echo "$prefix"
  exit 0
fi
jobs="${JOBS:-2}"
log="$out/build.log"
: >"$log"
echo "web libraries: building into $prefix (once; log in $log)" >&2

apt_dir="$out/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts" "$apt_dir/archives/partial"
cat >"$apt_dir/sources.list" <<LIST
deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
LIST
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
  -o "Dir::Cache=$apt_dir" -o "Debug::NoLocking=1")
apt-get "${apt_opts[@]}" update >>"$log" 2>&1 || { echo "apt-get update failed (see $log)" >&2; exit 1; }

src="$out/src"
# A library already built at its pinned version is kept (an interrupted build goes on).
done_dir="$prefix/.built"
mkdir -p "$src" "$prefix/include" "$prefix/lib" "$done_dir"
fetch_source() {  # package version -> prints the unpacked folder
  rm -rf "${src:?}/$1" "$src/$1"_*
  (cd "$src" && apt-get "${apt_opts[@]}" source --download-only "$1=$2" >>"$log" 2>&1) ||
    { echo "cannot fetch the source of $1 $2 (see $log)" >&2; exit 1; }
  local dsc
  dsc="$(ls "$src"/"$1"_*.dsc | head -1)"
  (cd "$src" && dpkg-source --no-check -x "$dsc" "$1" >>"$log" 2>&1) ||
    { echo "cannot unpack $dsc (see $log)" >&2; exit 1; }
  echo "$src/$1"
}
unpack_headers() {  # package version
  rm -rf "${src:?}/$1"_*.deb "$src/$1-deb"
  (cd "$src" && apt-get "${apt_opts[@]}" download "$1=$2" >>"$log" 2>&1) ||
    { echo "cannot fetch $1 $2 (see $log)" >&2; exit 1; }
  dpkg-deb -x "$(ls "$src"/"$1"_*.deb | head -1)" "$src/$1-deb"
}
cm() {  # source folder, extra CMake arguments
  local dir="$1"
  shift
  emcmake cmake -S "$dir" -B "$dir/_build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" >>"$log" 2>&1 &&
    cmake --build "$dir/_build" -j "$jobs" >>"$log" 2>&1 && cmake --install "$dir/_build" >>"$log" 2>&1 ||
    { echo "building $(basename "$dir") failed (see $log)" >&2; exit 1; }
}
ar_objects() {  # library name, object files
  local name="$1"
  shift
  emar rcs "$prefix/lib/lib$name.a" "$@"
}

while read -r kind pkg version; do
  case "$kind" in ''|'#'*) continue ;; esac
  [ -f "$done_dir/$pkg=$version" ] && continue
  echo "  $pkg $version" >&2
  case "$kind:$pkg" in
    source:libsdl2)
      d="$(fetch_source "$pkg" "$version")"
      cm "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF ;;
    source:box2d)
      d="$(fetch_source "$pkg" "$version")"
      cm "$d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF ;;
    source:libyaml)
      d="$(fetch_source "$pkg" "$version")"
      cm "$d" -DBUILD_TESTING=OFF -DINSTALL_CMAKE_DIR=lib/cmake/yaml ;;
    source:sqlite3)
      d="$(fetch_source "$pkg" "$version")"
      # The amalgamation: one file made by the source tree's own tool.
      if [ ! -f "$d/sqlite3.c" ]; then
        (cd "$d" && mkdir -p _amal && cd _amal && ../configure --disable-tcl >>"$log" 2>&1 &&
          make sqlite3.c >>"$log" 2>&1) || { echo "making the sqlite amalgamation failed (see $log)" >&2; exit 1; }
        amal="$d/_amal"
      else
        amal="$d"
      fi
      emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$amal/sqlite3.c" -o "$amal/sqlite3.o" >>"$log" 2>&1
      ar_objects sqlite3 "$amal/sqlite3.o"
      cp "$amal/sqlite3.h" "$amal/sqlite3ext.h" "$prefix/include/" ;;
    source:libinih)
      d="$(fetch_source "$pkg" "$version")"
      emcc -O2 -c "$d/ini.c" -o "$d/ini.o" >>"$log" 2>&1
      ar_objects inih "$d/ini.o"
      cp "$d/ini.h" "$prefix/include/" ;;
    source:meshoptimizer)
      d="$(fetch_source "$pkg" "$version")"
      cm "$d" -DMESHOPT_BUILD_DEMO=OFF -DMESHOPT_BUILD_GLTFPACK=OFF ;;
    source:libogg)
      # Its CMake checks for the integer sizes fail under emscripten; the two files and the
      # types header are all there is to it.
      d="$(fetch_source "$pkg" "$version")"
      mkdir -p "$prefix/include/ogg"
      cp "$d"/include/ogg/ogg.h "$d"/include/ogg/os_types.h "$prefix/include/ogg/"
      cat >"$prefix/include/ogg/config_types.h" <<TYPES
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
TYPES
      objs=()
      for f in framing bitwise; do
        emcc -O2 -I"$prefix/include" -c "$d/src/$f.c" -o "$d/src/$f.o" >>"$log" 2>&1 || exit 1
        objs+=("$d/src/$f.o")
      done
      ar_objects ogg "${objs[@]}" ;;
    source:libvorbis)
      d="$(fetch_source "$pkg" "$version")"
      objs=()
      for f in mdct smallft block envelope window lsp lpc analysis synthesis psy info floor1 floor0 \
               res0 mapping0 registry codebook sharedbook lookup bitrate; do
        emcc -O2 -I"$prefix/include" -I"$d/include" -I"$d/lib" -c "$d/lib/$f.c" -o "$d/lib/$f.o" >>"$log" 2>&1 ||
          { echo "building libvorbis failed (see $log)" >&2; exit 1; }
        objs+=("$d/lib/$f.o")
      done
      ar_objects vorbis "${objs[@]}"
      emcc -O2 -I"$prefix/include" -I"$d/include" -c "$d/lib/vorbisfile.c" -o "$d/lib/vorbisfile.o" >>"$log" 2>&1 ||
        { echo "building libvorbisfile failed (see $log)" >&2; exit 1; }
      ar_objects vorbisfile "$d/lib/vorbisfile.o"
      mkdir -p "$prefix/include/vorbis"
      cp "$d"/include/vorbis/*.h "$prefix/include/vorbis/" ;;
    header:*)
      unpack_headers "$pkg" "$version"
      cp -r "$src/$pkg-deb/usr/include/." "$prefix/include/" ;;
    *) echo "$pins: unknown line: $kind $pkg $version" >&2; exit 1 ;;
  esac
  touch "$done_dir/$pkg=$version"
done <"$pins"
cp "$pins" "$stamp"
echo "$prefix"
