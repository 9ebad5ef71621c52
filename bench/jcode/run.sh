#!/bin/sh
# SJIS -> EUC and SJIS -> JIS on 64 MB of mixed Japanese text, ours against iconv.
#   sh bench/jcode/run.sh <build folder> [megabytes]
set -eu
BUILD=${1:-build}
"$BUILD/bench/bench_jcode" "${2:-64}" "$BUILD/bin/jconv"
