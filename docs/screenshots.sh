#!/bin/sh
# Takes the README's pictures of the converter's windows from the real
# program under an X server with a window manager, on a Japanese desktop:
#   xvfb-run -a -s "-screen 0 1280x1024x24" sh docs/screenshots.sh [BUILD_DIR]
# Needs Ghostscript, xdotool, ImageMagick's import, openbox and the
# ja_JP.UTF-8 locale. The clicks are at the places the windows have with the
# fonts of a Debian 12 X server under that locale.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build}/bin
t=$(mktemp -d)
pid=
wm=
trap 'kill $pid $wm 2>/dev/null; rm -rf "$t"' EXIT
export TRV_ROOT=$t/TRV/ HOME=$t/home XDG_RUNTIME_DIR=$t/rt QT_QPA_PLATFORM=xcb LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
user=$t/TRV/USERS/$(id -un)
mkdir -p "$t/rt" "$t/home" "$user"
chmod 700 "$t/rt"
openbox >/dev/null 2>&1 &
wm=$!
. "$here/screenshot-steps.sh"
printf '%%!PS\n%%%%Title: (Quarterly Report)\n/Helvetica findfont 24 scalefont setfont 72 720 moveto (Hello) show showpage\n' >"$t/job.ps"

# Not registered yet: the registration form comes first, centred on the screen.
"$bin/K3621" <"$t/job.ps" >/dev/null 2>&1 &
pid=$!
press "$(wait_for '^確認$')" Return  # "ユーザーＩＤを登録してください。"
wait_for '^個人ＩＤ登録$' >/dev/null
shot root k3621-registration-placed.png
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true

# Registered, with "PDFimg" as the output format.
printf 'User\r\n%s\r\n001\r\n\r\n\r\n\r\n\r\n' "$(id -un)" >"$user/trv_uid.dat"
printf '%s\r\n' "" 自動 PDFimg G4 200 mono "" 0 0 日本語 "" 0 "" 0 "" | iconv -f UTF-8 -t CP932 >"$user/K3621.ini"
"$bin/K3621" <"$t/job.ps" >/dev/null 2>&1 &
pid=$!
main=$(wait_for '^K3621 TIF PDF$')
shot "$main" k3621-main-window.png
# Room around the main window for the windows it places over itself.
xdotool windowmove "$main" 380 420
sleep 0.5

# "【ﾍﾙﾌﾟ】": the about window over the main window; its "【ﾃﾞｽｸﾄｯﾌﾟ】" asks first.
xdotool mousemove --window "$main" 331 10 click 1
about=$(wait_for '^ソフトウェア情報$')
shot "$about" k3621-about-window.png
xdotool mousemove --window "$about" 180 10 click 1
question=$(wait_for '^確認$')
shot "$question" k3621-desktop-question.png
press "$question" Escape
gone '^確認$'
press "$about" Escape
gone '^ソフトウェア情報$'

# "【設定】": the settings window over the main window; the printer window and
# GS SETUP centred on the screen.
xdotool mousemove --window "$main" 30 10 click 1
settings=$(wait_for '^設定:')
shot "$settings" k3621-settings-window.png
shot root k3621-settings-placed.png
xdotool mousemove --window "$settings" 40 122 click 1  # " 出力プリンタ *"
printer=$(wait_for '^プリンタ選択$')
shot root k3621-printer-placed.png
press "$printer" Escape
gone '^プリンタ選択$'
xdotool mousemove --window "$settings" 45 8 click 1
gs=$(wait_for '^GS SETUP$')
shot "$gs" k3621-gs-setup-window.png
shot root k3621-gs-setup-placed.png
press "$gs" Escape
gone '^GS SETUP$'
press "$settings" Escape
gone '^設定:'

# "保存": Qt's own file dialog, in Japanese, with the converter's kinds.
xdotool mousemove --window "$main" 469 28 click 1
save=$(wait_for '^名前を付けて保存$')
shot "$save" k3621-save-dialog.png
press "$save" Escape
gone '^名前を付けて保存$'

# "削除": the question with Qt's buttons in Japanese.
xdotool mousemove --window "$main" 513 28 click 1
question=$(wait_for '^確認$')
shot "$question" k3621-delete-question.png
press "$question" Escape
gone '^確認$'

# "ページ抽出": page 1 cut, then "CLip↓": the status line names the path and
# size whole, the window widening for it.
xdotool mousemove --window "$main" 262 10 click 1
form3=$(wait_for '^ページ抽出$')
xdotool mousemove --window "$form3" 381 20 click 1  # "実行"
press "$(wait_for '^確認$')" Return  # "OK"
gone '^確認$'
xdotool mousemove --window "$form3" 208 76 click 1  # "CLip↓"
sleep 3  # the clip notice closes after 2 seconds
shot "$form3" k3621-page-extraction.png
xdotool mousemove --window "$form3" 381 76 click 1  # "閉", and Yes to deleting the cut
press "$(wait_for '^確認$')" Return
