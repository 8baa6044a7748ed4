#!/usr/bin/env bash
# Builds static libpng and libjpeg-turbo for 64-bit Windows from Debian's source packages into
# FOLDER (include/, lib/), which the Windows build links: Debian's JUCE has its bundled copies
# removed and Debian ships neither library for MinGW. Nothing outside FOLDER is changed: the
# source packages come through a private apt list and state inside FOLDER, so the machine's
# own apt sources need no deb-src line. Does nothing when FOLDER already holds both.
#     build-image-libraries.sh FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mkdir -p "$1" && cd "$1" && pwd)
[ -f "$prefix/lib/libpng.a" ] && [ -f "$prefix/lib/libjpeg.a" ] && exit 0

work="$prefix/src"
rm -rf "$work" && mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
cd "$work"
. /etc/os-release
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $VERSION_CODENAME main" \
    >apt/sources.list
apt_private=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/none"
             -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o "APT::Sandbox::User=root")
[ "$(id -u)" -ne 0 ] && apt_private+=(-o "Debug::NoLocking=1")
apt-get "${apt_private[@]}" -qq update
apt-get "${apt_private[@]}" -qq source --download-only libpng1.6 libjpeg-turbo
for dsc in libpng1.6_*.dsc libjpeg-turbo_*.dsc; do
    dpkg-source --no-check -x "$dsc" >/dev/null
done

cross=(-DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
jobs=${ZOLQJR_JOBS:-$(nproc)}

cmake -S libpng1.6-*/ -B png-build "${cross[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
      -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON >/dev/null
cmake --build png-build --parallel "$jobs" >/dev/null
cmake --install png-build >/dev/null

cmake -S libjpeg-turbo-*/ -B jpeg-build "${cross[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
      -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF >/dev/null
cmake --build jpeg-build --target jpeg-static --parallel "$jobs" >/dev/null
install -m 644 jpeg-build/libjpeg.a "$prefix/lib/"
# JUCE reads libjpeg's internal header too; and its code names libjpeg's "boolean" in its own
# namespace, so the type must be declared there even when windows.h has declared it already.
install -m 644 libjpeg-turbo-*/{jpeglib.h,jmorecfg.h,jerror.h,jpegint.h} jpeg-build/jconfig.h "$prefix/include/"
sed -i -e 's|^#ifndef __RPCNDR_H__.*|#if 1|' "$prefix/include/jconfig.h"
grep -q 'typedef unsigned char boolean' "$prefix/include/jconfig.h"

rm -rf "$work"
