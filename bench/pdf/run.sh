#!/bin/sh
# Joining 20 PDFs of 50 pages and protecting a 500-page PDF: the PDF layer in
# process and the ConcatPDF program against the qpdf command line, side by side.
set -eu
BUILD=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/bench.py" "$BUILD"
