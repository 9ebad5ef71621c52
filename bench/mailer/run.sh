#!/bin/sh
# Mail submission against msmtp and the mail reader against ripmime.
set -eu
BUILD=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
exec /usr/bin/python3 "$here/compare.py" "$BUILD"
