#!/bin/sh
# with_keyring.sh PROGRAM ARGS...: runs PROGRAM in a session bus of its own
# with a gnome-keyring-daemon whose login keyring is new and unlocked (a
# throw-away home folder), and TRV_TEST_KEYRING=1. 77 when either is missing.
set -eu
command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null || {
  echo "skipped: dbus-run-session and gnome-keyring-daemon are needed (scripts/deps.sh installs them)"
  exit 77
}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
unset DBUS_SESSION_BUS_ADDRESS
HOME=$home XDG_RUNTIME_DIR=$home TRV_TEST_KEYRING=1 dbus-run-session -- sh -c '
  printf "test-only" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  # The daemon takes its bus name a moment after it returns.
  i=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
          org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
    i=$((i + 1))
    [ "$i" -lt 100 ] || { echo "gnome-keyring-daemon did not take the secrets name" >&2; exit 1; }
    sleep 0.05
  done
  exec "$@"' sh "$@"
