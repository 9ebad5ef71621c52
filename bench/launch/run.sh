#!/bin/sh
# A 20-page text document named on K3621's command line, from the start to
# the finished PDF (printed through LibreOffice onto the converter's queue of
# a private print server and back), against LibreOffice's own export
# `soffice --headless --convert-to pdf` of the same file, in the same run.
# Needs root (a private cupsd and a scratch account).
set -eu
BUILD=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/bench.py" "$BUILD" "$here/../../tests/converter/private_cupsd.sh"
