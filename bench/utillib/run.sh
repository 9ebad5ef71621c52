#!/bin/sh
# libm5102 MD5 and Base64 against md5sum and base64 on a 256 MB file.
set -eu
BUILD=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/compare.py" "$BUILD"
