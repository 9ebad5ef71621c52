#!/bin/sh
# Installs the Debian packages that building, running and testing the suite
# need, and only those that are missing (a warm machine pays nothing).
set -eu

PKGS="cmake make g++ clang pkg-config
qt6-base-dev libgl-dev libcups2-dev libqpdf-dev libcurl4-openssl-dev
libgtest-dev libgmock-dev libbenchmark-dev libtiff-dev libgmime-3.0-dev
libmagick++-6.q16-dev libsecret-1-dev
ghostscript libtiff-tools qpdf cups cups-client cups-bsd cups-filters xdg-utils fonts-ipafont-gothic
poppler-utils xvfb xauth xclip xdotool python3 python3-aiosmtpd dovecot-pop3d curl openssl file binutils iproute2 time
lintian dpkg-dev man-db gnome-keyring dbus
libreoffice-writer libreoffice-calc"

missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "installing:$missing"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
