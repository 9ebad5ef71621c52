#!/bin/sh
# K3621's own cost over a bare Ghostscript run of the same job (PDF output),
# for a 1-page and a 50-page job; then GIF output against ImageMagick's
# convert on the same pages. Each pair runs side by side in this one run.
set -eu
BUILD=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/bench.py" "$BUILD"
exec python3 "$here/gif.py" "$BUILD"
