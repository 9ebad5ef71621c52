#!/bin/sh
# Takes the pictures of the mail sender's windows from the real program
# under an X server:
#   xvfb-run -a -s "-screen 0 1280x1024x24" sh docs/k3614-screenshots.sh [BUILD_DIR]
# Needs xdotool, ImageMagick's import, openbox and the ja_JP.UTF-8 locale;
# the clicks are at the places the windows have under that locale.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build}/bin
t=$(mktemp -d)
pid=
wm=
trap 'kill $pid $wm 2>/dev/null; rm -rf "$t"' EXIT
export TRV_ROOT=$t/TRV/ HOME=$t/home XDG_RUNTIME_DIR=$t/rt QT_QPA_PLATFORM=xcb LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
mkdir -p "$t/rt" "$t/home" "$t/bin" "$t/TRV/K3614"
chmod 700 "$t/rt"
# A copy outside the build tree keeps its settings under the folder root.
cp "$bin/K3614" "$bin/libK3614_gui.so" "$t/bin/"
printf 'OUTLOOK\r\n\r\nkeiri@example.jp\r\n\r\n' >"$t/TRV/K3614/K3614.ini"
printf '3\r\npop.example.jp\r\nsmtp.example.jp\r\nagent@example.jp\r\n\r\n587\r\n/usr/bin/thunderbird\r\n0\r\n\r\n\r\n0\r\n\r\n0\r\n0\r\n\r\n0\r\n1\r\n1\r\n0\r\n\r\nSMTP\r\n1\r\n--\r\nExample Co., Ltd.' >"$t/TRV/K3614/K3614_MAIL.INI"
openbox >/dev/null 2>&1 &
wm=$!
"$t/bin/K3614" >/dev/null 2>&1 &
pid=$!
. "$here/screenshot-steps.sh"
form1=$(wait_for '^MAPI 送信$')
shot "$form1" k3614-mail-program-window.png
xdotool mousemove --window "$form1" 30 10 click 1  # the menu "SMTP 設定"
smtp=$(wait_for '^MAPI-')
shot "$smtp" k3614-smtp-settings-window.png
# A double click on " Passwd +": the unmask word is asked in the password window.
xdotool mousemove --window "$smtp" 40 125 click --repeat 2 --delay 80 1
pwd=$(wait_for '^パスワード$')
xdotool type --window "$pwd" "secret"
sleep 0.5
shot "$pwd" k3614-password-window.png
press "$pwd" Escape
press "$smtp" Escape
sleep 1
# "ﾍﾙﾌﾟ": the mail sender's own about window (no "exe 更新").
xdotool mousemove --window "$form1" 92 10 click 1
about=$(wait_for '^ソフトウェア情報$')
shot "$about" k3614-about-window.png
