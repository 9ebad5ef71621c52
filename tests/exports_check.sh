#!/bin/sh
# Checks that a library exports exactly the names its version script lists:
# nothing else, and (with "exact") every one of them.
set -eu
lib=$1; map=$2; mode=${3:-exact}
want=$(sed -n 's/^ *\([A-Za-z_][A-Za-z0-9_]*\);.*/\1/p' "$map" | sort -u)
have=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVWi]$/ {print $3}' | sed 's/@.*//' | sort -u)
extra=$(printf '%s\n' "$have" | grep -vxF "$want" || true)
if [ -n "$extra" ]; then echo "exported but not listed:"; echo "$extra"; exit 1; fi
if [ "$mode" = exact ]; then
  missing=$(printf '%s\n' "$want" | grep -vxF "$have" || true)
  if [ -n "$missing" ]; then echo "listed but not exported:"; echo "$missing"; exit 1; fi
fi
echo "$(basename "$lib"): exports match $(basename "$map")"
