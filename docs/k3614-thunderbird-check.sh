#!/bin/sh
# The by-hand check of "Mail": under an X server, convert a job, press "M" in
# the converter's window and take a picture of the mail client's compose
# window with the file attached. Needs Thunderbird (not a test dependency),
# Ghostscript, xdotool and ImageMagick's import:
#   xvfb-run -a -s "-screen 0 1280x800x24" sh docs/k3614-thunderbird-check.sh [BUILD_DIR] [CHOICE]
# CHOICE is the mail program setting of K3614.ini: "" (the desktop's mail
# path, xdg-email) or "OUTLOOK" (the client's own compose command).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build}/bin
choice=${2:-}
t=$(mktemp -d)
conv=
trap '[ -n "$conv" ] && kill $conv 2>/dev/null; rm -rf "$t"' EXIT
export TRV_ROOT=$t/TRV/ HOME=$t/home XDG_RUNTIME_DIR=$t/rt QT_QPA_PLATFORM=xcb LANG=C.UTF-8
export XDG_CONFIG_HOME=$t/home/.config XDG_DATA_HOME=$t/home/.local/share
mkdir -p "$t/rt" "$t/home" "$t/bin" "$t/TRV/USERS/$(id -un)" "$t/TRV/K3614" "$XDG_CONFIG_HOME"
chmod 700 "$t/rt"
cp "$bin/K3621" "$bin/K3614" "$bin"/lib*.so "$t/bin/"  # outside the build tree: settings stay under the folder root
printf 'User\r\n%s\r\n001\r\n\r\n\r\n\r\n\r\n' "$(id -un)" >"$t/TRV/USERS/$(id -un)/trv_uid.dat"
printf '%s\r\n\r\n\r\n\r\n' "$choice" >"$t/TRV/K3614/K3614.ini"

# A Thunderbird profile with one account, so that the compose window comes
# up without the account wizard; Thunderbird is the desktop's mail client.
thunderbird --headless -CreateProfile "check $t/tb" >/dev/null 2>&1
sed -i 's/^Path=.*/&\nDefault=1/' "$HOME/.thunderbird/profiles.ini"
export MOZ_LEGACY_PROFILES=1  # the profile marked Default=1 is the one used
cat >"$t/tb/user.js" <<'JS'
user_pref("mail.accountmanager.accounts", "account1");
user_pref("mail.accountmanager.defaultaccount", "account1");
user_pref("mail.account.account1.identities", "id1");
user_pref("mail.account.account1.server", "server1");
user_pref("mail.identity.id1.fullName", "Taro Yamada");
user_pref("mail.identity.id1.useremail", "taro@example.jp");
user_pref("mail.identity.id1.smtpServer", "smtp1");
user_pref("mail.server.server1.type", "pop3");
user_pref("mail.server.server1.hostname", "127.0.0.1");
user_pref("mail.server.server1.userName", "taro");
user_pref("mail.server.server1.login_at_startup", false);
user_pref("mail.server.server1.check_new_mail", false);
user_pref("mail.smtpservers", "smtp1");
user_pref("mail.smtpserver.smtp1.hostname", "127.0.0.1");
user_pref("mail.shell.checkDefaultClient", false);
user_pref("mail.provider.enabled", false);
user_pref("mailnews.start_page.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("app.update.enabled", false);
JS
xdg-mime default thunderbird.desktop x-scheme-handler/mailto

printf '%%!PS\n%%%%Title: (Quarterly Report, v2)\n/Helvetica findfont 24 scalefont setfont 72 720 moveto (Hello) show showpage\n' >"$t/job.ps"
"$t/bin/K3621" <"$t/job.ps" >/dev/null 2>&1 &
conv=$!
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
wait_window() {
    i=0
    while [ -z "$(find_window "$1")" ] && [ $i -lt "$2" ]; do i=$((i + 1)); sleep 0.1; done
    find_window "$1"
}
main=$(wait_window '^K3621 TIF PDF$' 300)
sleep 1
xdotool windowactivate --sync "$main" key m 2>/dev/null || xdotool key --window "$main" m
compose=$(wait_window 'Quarterly' 1200)
[ -n "$compose" ] || { echo "no compose window"; import -window root "$t/screen.png"; cp "$t/screen.png" /tmp/k3614-check-screen.png; exit 1; }
sleep 8  # the attachment and the body fill in after the window shows
import -window "$compose" "$here/k3614-thunderbird-compose.png"
echo "compose window: $(xdotool getwindowname "$compose")"
