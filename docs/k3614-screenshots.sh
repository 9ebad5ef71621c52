#!/bin/sh
# Takes the pictures of the mail sender's windows from the real program
# under an X server:
#   xvfb-run -a -s "-screen 0 1280x800x24" sh docs/k3614-screenshots.sh [BUILD_DIR]
# Needs xdotool and ImageMagick's import.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build}/bin
t=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$t"' EXIT
export TRV_ROOT=$t/TRV/ HOME=$t/home XDG_RUNTIME_DIR=$t/rt QT_QPA_PLATFORM=xcb LANG=C.UTF-8
mkdir -p "$t/rt" "$t/home" "$t/bin" "$t/TRV/K3614"
chmod 700 "$t/rt"
# A copy outside the build tree keeps its settings under the folder root.
cp "$bin/K3614" "$bin/libK3614_gui.so" "$t/bin/"
printf 'OUTLOOK\r\n\r\nkeiri@example.jp\r\n\r\n' >"$t/TRV/K3614/K3614.ini"
printf '3\r\npop.example.jp\r\nsmtp.example.jp\r\nagent@example.jp\r\n\r\n587\r\n/usr/bin/thunderbird\r\n0\r\n\r\n\r\n0\r\n\r\n0\r\n0\r\n\r\n0\r\n1\r\n1\r\n0\r\n\r\nSMTP\r\n1\r\n--\r\nExample Co., Ltd.' >"$t/TRV/K3614/K3614_MAIL.INI"
"$t/bin/K3614" >/dev/null 2>&1 &
pid=$!
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
i=0
while [ -z "$(find_window '^MAPI 送信$')" ] && [ $i -lt 300 ]; do i=$((i + 1)); sleep 0.1; done
form1=$(find_window '^MAPI 送信$')
sleep 1  # let the first paint settle before the picture
import -window "$form1" "$here/k3614-mail-program-window.png"
xdotool mousemove --window "$form1" 30 10 click 1  # the menu "SMTP 設定"
i=0
while [ -z "$(find_window '^MAPI-')" ] && [ $i -lt 300 ]; do i=$((i + 1)); sleep 0.1; done
sleep 1
import -window "$(find_window '^MAPI-')" "$here/k3614-smtp-settings-window.png"
