#!/bin/sh
# The converter's text filter against the print server's own (CUPS's
# texttopdf) on the same text: 20,000 lines, English and Japanese by turns.
# Usage: sh bench/texttopdf/run.sh [build folder]
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$top/build}
OURS=$BUILD/bin/filter/k3621-texttopdf
PEER=/usr/lib/cups/filter/texttopdf
[ -x "$OURS" ] || { echo "no $OURS: build first" >&2; exit 1; }
[ -x "$PEER" ] || { echo "no $PEER (Debian package cups-filters)" >&2; exit 1; }
work=$BUILD/bench-texttopdf
mkdir -p "$work"
python3 "$top/bench/texttopdf/compare.py" "$OURS" "$PEER" "$work"
