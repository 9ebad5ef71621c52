#!/bin/sh
# Hand-off to the main window's first paint, under a private X server.
set -eu
build=$1
exe=$build/bench/bench_handoff_paint
[ -x "$exe" ] || { echo "bench_handoff_paint not built"; exit 0; }
command -v xvfb-run >/dev/null || { echo "xvfb-run missing: skipped"; exit 0; }
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$exe"
