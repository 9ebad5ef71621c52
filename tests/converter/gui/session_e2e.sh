#!/bin/sh
# A job printed through a private print server opens the main window in the
# desktop session of the user who printed it, and in no other user's.
#   session_e2e.sh BIN_DIR SOURCE_DIR
# Exit 77: skipped (needs root, cupsd, Xvfb and xdotool).
set -u
bin=$1 src=$2
[ "$(id -u)" -eq 0 ] || { echo "skip: needs root (the backend switches to the job's user)"; exit 77; }
for p in /usr/sbin/cupsd Xvfb xdotool lp lpadmin setpriv; do
  command -v "$p" >/dev/null 2>&1 || { echo "skip: $p is missing"; exit 77; }
done
other=nobody
other_uid=$(id -u $other 2>/dev/null) || { echo "skip: no account $other"; exit 77; }

dir=$(mktemp -d) && chmod 755 "$dir"
made_rt= made_rt_other= xvfb= mine= theirs=
cleanup() {
  for p in $mine $theirs $xvfb; do kill "$p" 2>/dev/null; done
  sh "$src/tests/converter/private_cupsd.sh" stop "$dir/cups"
  [ -n "$made_rt" ] && rm -rf "$made_rt"
  [ -n "$made_rt_other" ] && rm -rf "$made_rt_other"
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$dir"/*.log 2>/dev/null; exit 1; }

# Up to a minute for something to happen; no timing is asserted.
wait_for() {
  i=0
  while [ $i -lt 600 ]; do
    if eval "$1"; then return 0; fi
    i=$((i + 1)); sleep 0.1
  done
  return 1
}

# The X server of the session; both users' sessions may draw on it.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -ac 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
wait_for '[ -s "$dir/display" ]' || fail "Xvfb did not start"
export DISPLAY=:$(cat "$dir/display")

# The print server, whose backend converts each job as the user who printed it.
sock=$(CUPSD_TRV_ROOT=$dir/cups/root/ sh "$src/tests/converter/private_cupsd.sh" start "$dir/cups" "$bin/backend/k3621" "$bin/K3621") ||
  fail "private cupsd did not start"
export CUPS_SERVER=$sock
# The sessions here belong to root and nobody, whose jobs the backend refuses
# unless the installation allows system accounts.
etc_trv=$(cat "$dir/cups/etc-trv.path")
echo "PRINT_SYSTEM_USERS=1" >>"$etc_trv/TRV_INSTALL.ini"
TRV_ROOT=$dir/cups/root/ TRV_ETC=$etc_trv "$bin/k3621-setup-printer" TRVSESSION >/dev/null || fail "printer not added"

# The backend has no session variables: the job's result goes to /run/user/<uid>.
rt=/run/user/0
if [ ! -d $rt ]; then mkdir -p $rt && chmod 700 $rt && made_rt=$rt; fi
[ -S $rt/K3621.sock ] && { echo "skip: a session of root already listens"; exit 77; }
rt_other=/run/user/$other_uid
if [ ! -d "$rt_other" ]; then
  mkdir -p "$rt_other" && chown "$other" "$rt_other" && chmod 700 "$rt_other" && made_rt_other=$rt_other
fi

env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$rt TRV_ROOT="$dir/cups/root/" "$bin/K3621" --session >"$dir/mine.log" 2>&1 &
mine=$!
mkdir -p "$dir/other" && chown "$other" "$dir/other"
env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$rt_other" HOME="$dir/other" TRV_ROOT="$dir/other/" \
  setpriv --reuid="$other_uid" --regid="$(id -g $other)" --clear-groups "$bin/K3621" --session >"$dir/theirs.log" 2>&1 &
theirs=$!
wait_for "[ -S $rt/K3621.sock ] && [ -S $rt_other/K3621.sock ]" || fail "the sessions do not listen"
[ "$(stat -c %a $rt/K3621.sock)" = 600 ] || fail "the session's socket is not 0600"

printf '%%!PS-Adobe-3.0\n%%%%Title: (Session Report)\n%%%%EndComments\n/Helvetica findfont 24 scalefont setfont 72 720 moveto (Hello) show showpage\n' >"$dir/job.ps"
lp -d TRVSESSION -t "Session Report" "$dir/job.ps" >/dev/null || fail "lp failed"
wait_for 'xdotool search --onlyvisible --name "^K3621 TIF PDF$" >/dev/null 2>&1' || fail "no main window appeared"
grep -q "Session_Report.PDF" "$dir/mine.log" || fail "the window does not show the output"
win=$(xdotool search --onlyvisible --name "^K3621 TIF PDF$" | head -1)
[ "$(xdotool getwindowpid "$win")" = "$mine" ] || fail "the window belongs to another process"

# A second result opens a second window; the other user's session got none.
printf '%%!PS-Adobe-3.0\n%%%%Title: (Second)\n%%%%EndComments\nshowpage\n' >"$dir/two.ps"
lp -d TRVSESSION -t "Second" "$dir/two.ps" >/dev/null || fail "lp failed"
wait_for '[ "$(xdotool search --onlyvisible --name "^K3621 TIF PDF$" | wc -l)" -ge 2 ]' || fail "the second result has no window"
grep -q "Second.PDF" "$dir/mine.log" || fail "the second window does not show its output"
[ -s "$dir/theirs.log" ] && grep -q "K3621 --session: /" "$dir/theirs.log" && fail "another user's session received a result"
for w in $(xdotool search --onlyvisible --name "^K3621 TIF PDF$"); do
  [ "$(xdotool getwindowpid "$w")" = "$mine" ] || fail "a window opened in another user's session"
done
echo "ok"
