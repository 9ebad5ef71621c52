#!/bin/sh
# libm5133 against tiffcp on the same 100-page PackBits TIFF of dense A4 text
# at 200 dpi (made once with Ghostscript's tiffpack device and kept in the
# build folder): PackBits -> Modified Huffman conversion, and page append.
# Usage: sh bench/faxlib/run.sh [build folder]
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$top/build}
M5133=$BUILD/bin/m5133
[ -x "$M5133" ] || { echo "no $M5133: build first" >&2; exit 1; }
work=$BUILD/bench-faxlib
mkdir -p "$work"
if [ ! -s "$work/in.tif" ]; then
  python3 "$top/bench/faxlib/make_text.py" 100 > "$work/text.ps"
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=tiffpack -sPAPERSIZE=a4 -r200 -o "$work/in.tif" "$work/text.ps"
fi
python3 "$top/bench/faxlib/compare.py" "$M5133" "$work"
