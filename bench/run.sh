#!/bin/sh
# Runs every benchmark folder's run.sh with the build folder.
set -eu
BUILD=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
for s in "$top"/bench/*/run.sh; do
  [ -f "$s" ] || continue
  echo "== $(basename "$(dirname "$s")")"
  sh "$s" "$top/$BUILD"
done
