#!/bin/sh
# Converts the sample PostScript job through K3621 headless and prints the
# path of the PDF it wrote.
set -eu
BUILD=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
root=${TRV_ROOT:-$top/$BUILD/demo-root}
rm -rf "$root"; mkdir -p "$root"
export TRV_ROOT="$root/"
unset DISPLAY WAYLAND_DISPLAY || true
"$top/$BUILD/bin/K3621" < "$top/examples/sample.ps"
pdf=$(find "$root" -iname '*.pdf' | head -n 1)
if [ -z "$pdf" ]; then
  echo "demo: no PDF was written (see the .ERR log under $root)" >&2
  exit 1
fi
echo "$pdf"
