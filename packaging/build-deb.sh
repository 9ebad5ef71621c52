#!/bin/sh
# Builds the Debian package: build-deb.sh SOURCE_DIR BUILD_DIR [JOBS]
# Configures BUILD_DIR for the prefix /usr (without tests and benchmarks),
# builds, and leaves the package in BUILD_DIR; its path is the last line printed.
set -eu
src=$(cd "$1" && pwd)
build=$2
jobs=${3:-$(nproc)}
launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DTRV_TESTS=OFF -DTRV_BENCH=OFF $launcher >/dev/null
cmake --build "$build" -j "$jobs"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/*.deb | tail -n 1
