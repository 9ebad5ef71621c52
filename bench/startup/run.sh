#!/bin/sh
# Program start-up, per process: K3614 --read against ripmime, K3621 --help.
#   run.sh BUILD [EARLIER_BIN]   (EARLIER_BIN: the bin folder of an earlier build, run side by side)
set -eu
BUILD=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
exec /usr/bin/python3 "$here/startup.py" "$@"
