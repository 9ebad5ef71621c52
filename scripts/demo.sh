#!/bin/sh
# Converts the sample PostScript job through K3621 headless, as the printer's
# backend would hand it over, and prints the path of the PDF it wrote.
set -eu
BUILD=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
case "$BUILD" in
/*) build=$BUILD ;;
*) build=$top/$BUILD ;;
esac
# A folder root of the demo's own, made anew each run: never the user's own
# ($TRV_ROOT or ~/TRV/), whose documents a fresh start would delete.
root=$build/demo-root/
rm -rf "$root"; mkdir -p "$root"
export TRV_ROOT="$root"
unset DISPLAY WAYLAND_DISPLAY || true
# No print server is asked about waiting jobs of the same document.
export CUPS_SERVER="$root/no-print-server.sock"
# K3621 writes the result's full path on standard output when no window shows it.
pdf=$("$build/bin/K3621" < "$top/examples/sample.ps" | tail -n 1)
if [ -z "$pdf" ] || [ ! -s "$pdf" ]; then
  echo "demo: no PDF was written (see the .ERR log under $root)" >&2
  exit 1
fi
echo "$pdf"
