#!/bin/sh
# Installs the Debian packages that building, running and testing the suite
# need, and only those that are missing (a warm machine pays nothing).
set -eu

PKGS="cmake make g++ clang pkg-config
qt6-base-dev libgl-dev libcups2-dev libqpdf-dev libcurl4-openssl-dev
libgtest-dev libgmock-dev libbenchmark-dev libtiff-dev libgmime-3.0-dev
libmagick++-6.q16-dev
ghostscript libtiff-tools qpdf cups cups-client cups-bsd cups-filters xdg-utils fonts-ipafont-gothic
poppler-utils xvfb xauth xclip xdotool python3 python3-aiosmtpd dovecot-pop3d curl openssl file binutils iproute2 time
lintian dpkg-dev man-db
libreoffice-writer libreoffice-calc
qt6-translations-l10n locales"

# The windows' tests of Qt's own Japanese texts run under ja_JP.UTF-8.
japanese_locale() {
  locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'
}

missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
make_locale() {
  japanese_locale && return 0
  echo "generating the ja_JP.UTF-8 locale"
  $SUDO sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
}
if [ -z "$missing" ]; then
  make_locale
  exit 0
fi

echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
make_locale
