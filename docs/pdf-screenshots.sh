#!/bin/sh
# Takes the pictures of the converter's PDF windows (page extraction, PDF
# security, the tool download sites) from the real program under an X server:
#   xvfb-run -a -s "-screen 0 1280x800x24" sh docs/pdf-screenshots.sh [BUILD_DIR]
# Needs Ghostscript, xdotool and ImageMagick's import. The clicks are at the
# places the windows have with the default fonts of a Debian 12 X server.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build}/bin
t=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$t"' EXIT
export TRV_ROOT=$t/TRV/ HOME=$t/home XDG_RUNTIME_DIR=$t/rt TRV_ETC=$t/etc QT_QPA_PLATFORM=xcb LANG=C.UTF-8
mkdir -p "$t/rt" "$t/home" "$t/TRV/USERS/$(id -un)"
chmod 700 "$t/rt"
# A registered user, so that no registration form comes first.
printf 'User\r\n%s\r\n001\r\n\r\n\r\n\r\n\r\n' "$(id -un)" >"$t/TRV/USERS/$(id -un)/trv_uid.dat"
{
    printf '%%!PS\n%%%%Title: (Quarterly Report)\n/Helvetica findfont 24 scalefont setfont\n'
    for p in 1 2 3 4; do printf '72 720 moveto (Page %s) show showpage\n' $p; done
} >"$t/job.ps"
"$bin/K3621" <"$t/job.ps" >/dev/null 2>&1 &
pid=$!
. "$here/screenshot-steps.sh"
main=$(wait_for '^K3621 TIF PDF$')

# "ページ抽出": pages 2 to 3, "実行", the result box answered.
xdotool mousemove --window "$main" 263 10 click 1
form3=$(wait_for '^ページ抽出$')
xdotool mousemove --window "$form3" 110 20 click --repeat 3 1 type 2
xdotool mousemove --window "$form3" 280 20 click --repeat 3 1 type 3
xdotool mousemove --window "$form3" 380 20 click 1
wait_for '^確認$' >/dev/null
xdotool key Return
sleep 1
# (The picture of this window, with its status line, is taken by docs/screenshots.sh.)
xdotool mousemove --window "$form3" 380 77 click 1  # "閉", and Yes to deleting the extract
wait_for '^確認$' >/dev/null
xdotool key Return

# "セキュリティ" before protection is set up: the security window.
xdotool mousemove --window "$main" 195 10 click 1
security=$(wait_for '^PDFセキュリティ設定$')
xdotool mousemove --window "$security" 220 45 click 1 type owner
xdotool mousemove --window "$security" 220 77 click 1 type reader
xdotool mousemove --window "$security" 18 103 click 1  # "印刷可"
sleep 0.5
import -window "$security" "$here/k3621-pdf-security-window.png"
xdotool mousemove --window "$security" 310 158 click 1  # "設定 OK"
sleep 1

# The settings window's "Download - PDF Viewer " / "PDF ANGO".
xdotool mousemove --window "$main" 30 10 click 1
settings=$(wait_for '^設定:')
xdotool mousemove --window "$settings" 300 8 click 1
sleep 1
xdotool mousemove --window "$settings" 282 51 click 1
downloads=$(wait_for '^PDF Security concat Setup$')
import -window "$downloads" "$here/k3621-pdf-tool-downloads.png"
