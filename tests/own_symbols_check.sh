#!/bin/sh
# Fails when a C library defines a function or a variable of the programs'
# application library: each library stands alone and must not carry a second
# copy of its host (code, and global state that would then exist twice).
#   own_symbols_check.sh <lib.so> <application library .a>...
# Compared by mangled name: every definition in the library, local ones
# included (hidden symbols are local in a .so), against the archive's strong
# definitions. Weak definitions (inline functions and templates of header-only
# units such as shared/platform/fd_io.h) may rightly appear in both.
set -eu
lib=$1; shift
for f in "$lib" "$@"; do
  if [ ! -f "$f" ]; then echo "$f: no such file"; exit 1; fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
nm --defined-only "$@" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBRG]$/ {print $3}' | sort -u >"$tmp/host"
nm --defined-only "$lib" | awk 'NF == 3 {print $3}' | sort -u >"$tmp/own"
# An empty list would let anything pass: a stripped library cannot be checked.
if [ ! -s "$tmp/host" ]; then echo "no definitions read from $*"; exit 1; fi
if [ ! -s "$tmp/own" ]; then echo "$(basename "$lib") has no symbol table to check (stripped?)"; exit 1; fi
comm -12 "$tmp/host" "$tmp/own" >"$tmp/both"
if [ -s "$tmp/both" ]; then
  echo "$(basename "$lib") defines $(wc -l <"$tmp/both") symbols of the application library:"
  c++filt <"$tmp/both" | head -n 50
  exit 1
fi
echo "$(basename "$lib"): none of its $(wc -l <"$tmp/own") symbols comes from the application library"
