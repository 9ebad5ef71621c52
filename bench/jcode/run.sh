#!/bin/sh
# SJIS -> EUC and SJIS -> JIS on 64 MB of mixed Japanese text, ours against iconv.
#   sh bench/jcode/run.sh <build folder> [megabytes]
set -eu
BUILD=${1:-build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$BUILD/bench/bench_jcode" gen "${2:-64}" "$tmp/in.sjis"
# The text's pages are written back before timing, not during the first row.
sync "$tmp/in.sjis"
"$BUILD/bench/bench_jcode" calls "$tmp/in.sjis"
"$BUILD/bench/bench_jcode" programs "$tmp/in.sjis" "$BUILD/bin/jconv"
