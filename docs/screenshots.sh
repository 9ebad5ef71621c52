#!/bin/sh
# Takes the README's pictures of the converter's windows from the real
# program under an X server:
#   xvfb-run -a -s "-screen 0 1280x800x24" sh docs/screenshots.sh [BUILD_DIR]
# Needs Ghostscript, xdotool and ImageMagick's import.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build}/bin
t=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$t"' EXIT
export TRV_ROOT=$t/TRV/ HOME=$t/home XDG_RUNTIME_DIR=$t/rt QT_QPA_PLATFORM=xcb LANG=C.UTF-8
mkdir -p "$t/rt" "$t/home" "$t/TRV/USERS/$(id -un)"
chmod 700 "$t/rt"
# A registered user, so that no registration form comes first.
printf 'User\r\n%s\r\n001\r\n\r\n\r\n\r\n\r\n' "$(id -un)" >"$t/TRV/USERS/$(id -un)/trv_uid.dat"
# Settings that show the workflow board's frame filled in (lines 16-24 of the settings file, CP932).
printf '%s\r\n' "" 自動 PDF G4 200 mono "" 0 0 日本語 "" 0 "" 0 "" \
  https://wf.example.com/cgi-bin/wf_main.cgi yamada "" BBS 01_YYYY 最下 "" 1 AAA |
  iconv -f UTF-8 -t CP932 >"$t/TRV/USERS/$(id -un)/K3621.ini"
printf '%%!PS\n%%%%Title: (Quarterly Report)\n/Helvetica findfont 24 scalefont setfont 72 720 moveto (Hello) show showpage\n' >"$t/job.ps"
"$bin/K3621" <"$t/job.ps" >/dev/null 2>&1 &
pid=$!
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
i=0
while [ -z "$(find_window '^K3621 TIF PDF$')" ] && [ $i -lt 300 ]; do i=$((i + 1)); sleep 0.1; done
main=$(find_window '^K3621 TIF PDF$')
sleep 1  # let the first paint settle before the picture
import -window "$main" "$here/k3621-main-window.png"
# Room around the main window for the windows it places over itself.
xdotool windowmove "$main" 300 300
sleep 0.5
xdotool mousemove --window "$main" 160 10 click 1  # the menu "【ﾍﾙﾌﾟ】"
i=0
while [ -z "$(find_window '^ソフトウェア情報$')" ] && [ $i -lt 300 ]; do i=$((i + 1)); sleep 0.1; done
sleep 1
about=$(find_window '^ソフトウェア情報$')
import -window "$about" "$here/k3621-about-window.png"
xdotool windowfocus "$about" key Escape
xdotool windowmove "$main" 0 0
sleep 0.5
xdotool mousemove --window "$main" 30 10 click 1  # the menu "【設定】"
i=0
while [ -z "$(find_window '^設定:')" ] && [ $i -lt 300 ]; do i=$((i + 1)); sleep 0.1; done
sleep 1
import -window "$(find_window '^設定:')" "$here/k3621-settings-window.png"
xdotool mousemove --window "$(find_window '^設定:')" 45 10 click 1  # the menu "【GS-Setup】"
i=0
while [ -z "$(find_window '^GS SETUP$')" ] && [ $i -lt 300 ]; do i=$((i + 1)); sleep 0.1; done
sleep 1
import -window "$(find_window '^GS SETUP$')" "$here/k3621-gs-setup-window.png"
