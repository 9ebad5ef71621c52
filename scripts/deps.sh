#!/bin/sh
# Installs the Debian packages that building, running and testing the suite
# need, and only those that are missing (a warm machine pays nothing).
set -eu

PKGS="cmake make g++ clang pkg-config
qt6-base-dev libgl-dev libcups2-dev libqpdf-dev libcurl4-openssl-dev
libgtest-dev libgmock-dev libbenchmark-dev libtiff-dev libgmime-3.0-dev
libmagick++-6.q16-dev libpango1.0-dev libcairo2-dev libsecret-1-dev imagemagick-6.q16
ghostscript libtiff-tools qpdf cups cups-client cups-bsd cups-filters xdg-utils fonts-ipafont-gothic
poppler-utils xvfb xauth xclip xdotool python3 python3-aiosmtpd dovecot-pop3d curl
libemail-mime-perl libmime-tools-perl postfix openssl file binutils iproute2 time
lintian dpkg-dev man-db gnome-keyring dbus
libreoffice-writer libreoffice-calc
qt6-translations-l10n locales"

missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
# The windows' tests of Qt's own Japanese texts run under ja_JP.UTF-8.
japanese_locale() {
  locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'
}
[ -z "$missing" ] && japanese_locale && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    [ -n "$missing" ] && echo "deps: these Debian packages are missing and installing them needs root:$missing" >&2
    [ -n "$missing" ] && echo "deps: run this again as root, or install them: apt-get install$missing" >&2
    japanese_locale || echo "deps: the ja_JP.UTF-8 locale is missing: run this again as root, or enable it in /etc/locale.gen and run locale-gen" >&2
    exit 1
  fi
  SUDO="sudo"
fi
make_locale() {
  japanese_locale && return 0
  echo "deps: generating the ja_JP.UTF-8 locale"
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
# Postfix is for the mail tests, which run private instances with their own
# configuration: the machine's own instance stays unconfigured and unstarted.
case " $missing " in
  *" postfix "*)
    echo "postfix postfix/main_mailer_type select No configuration" | $SUDO debconf-set-selections ;;
esac
# Another package manager (an update running in the background, another
# terminal) may hold apt's locks: wait for it, up to 15 minutes, instead of
# failing at once.
wait_lock="-o DPkg::Lock::Timeout=900"
echo "deps: (when another package manager is at work, this waits for it to finish)"
# shellcheck disable=SC2086
$SUDO apt-get $wait_lock update -qq
# shellcheck disable=SC2086
$SUDO apt-get $wait_lock install -y -qq --no-install-recommends $missing
make_locale
