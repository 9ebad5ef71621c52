#!/bin/sh
# The package on a running system, as an administrator meets it:
#   unshare --mount --propagation private --net sh package_install_test.sh DEB SOURCE_DIR TMP_DIR
# Run in a mount and network namespace of its own: /usr, /etc and /var are
# overlays whose changes live in a tmpfs under TMP_DIR (a fresh folder
# outside /usr, /etc and /var, readable by all) and vanish with the
# namespace, /run/cups is private, and the print server listens only inside.
# So dpkg installs and removes for real without changing this machine.
#
# Installs the package with a print server running and TRV_SETUP_PRINTER=1
# (the queue K3621 made by the package), adds a queue of the converter by
# hand, prints a text file and a PostScript job as an ordinary user, removes
# the package (its queue goes, the hand-made one stays with a word, the
# autostart entry left as a configuration file starts nothing), purges it,
# and finds none of its files left.
set -eu
deb=$1
src=$2
work=$3
unset CUPS_SERVER
runuser=$(command -v runuser || echo /usr/sbin/runuser)
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/cupsd.log" ] && tail -n 30 "$work/cupsd.log" >&2
  exit 1
}
# Waits until the converter's queue holds no job, for at most $1 tenths of
# a second; then fails with $2 and the jobs left.
queue_done() {
  i=0
  while [ -n "$(lpstat -o K3621 2>/dev/null)" ]; do
    i=$((i + 1))
    [ $i -lt "$1" ] || fail "$2: $(lpstat -o K3621)"
    sleep 0.1
  done
}

# The overlays: every write under /usr, /etc and /var goes to the tmpfs.
mkdir -p "$work/ov"
mount -t tmpfs -o mode=0755 trv-package-test "$work/ov"
for d in usr etc var; do
  mkdir -p "$work/ov/$d/upper" "$work/ov/$d/work"
  mount -t overlay overlay -o "lowerdir=/$d,upperdir=$work/ov/$d/upper,workdir=$work/ov/$d/work" "/$d" ||
    fail "no overlay on /$d"
done
mkdir -p /run/cups
mount -t tmpfs -o mode=0755 trv-package-test-run /run/cups
ip link set lo up

# A print server with Debian's own configuration (its "authenticated"
# policy included), and none of this machine's queues. The backend and the
# filter it runs are those the package installs.
mount -t tmpfs -o mode=0755 trv-package-test-cups /etc/cups
mkdir -p /etc/cups/ppd /etc/cups/ssl /var/spool/cups/tmp /var/cache/cups /var/log/cups
cp /usr/share/cups/cupsd.conf.default /etc/cups/cupsd.conf
echo "LogLevel debug" >> /etc/cups/cupsd.conf
cp /usr/share/cups/cups-files.conf.default /etc/cups/cups-files.conf
echo "ErrorLog $work/cupsd.log" >> /etc/cups/cups-files.conf
/usr/sbin/cupsd -f > "$work/cupsd.out" 2>&1 &
cupsd=$!
# The print server ends with this script, before its folder is removed.
trap 'kill $cupsd 2>/dev/null; wait $cupsd 2>/dev/null || true' EXIT
i=0
until LC_ALL=C lpstat -r 2>/dev/null | grep -q 'is running'; do
  i=$((i + 1))
  [ $i -lt 300 ] || fail "the print server did not start: $(cat "$work/cupsd.out")"
  sleep 0.1
done

# Install, adding the converter's printer at the same time.
TRV_SETUP_PRINTER=1 dpkg -i "$deb" > "$work/install.log" 2>&1 || fail "dpkg -i failed: $(cat "$work/install.log")"
LC_ALL=C lpstat -v K3621 2>/dev/null | grep -q 'k3621:/' || fail "the install added no queue K3621: $(cat "$work/install.log")"
grep -q '^ADDED_PRINTERS=K3621$' /etc/trv/TRV_INSTALL.ini || fail "the queue is not noted: $(cat /etc/trv/TRV_INSTALL.ini)"
for cmd in K3621 K3614 k3621-setup-printer ConcatPDF DecryptPDF; do
  [ "$(command -v "$cmd")" = "/usr/bin/$cmd" ] || fail "$cmd is not on PATH"
done
K3621 --help | grep -q '^Usage: K3621' || fail "K3621 --help prints no usage"
for page in ConcatPDF DecryptPDF; do
  MANWIDTH=80 man "$page" 2>/dev/null | grep -q "^NAME" || fail "man $page shows nothing"
done
# A queue of the converter that the administrator adds by hand.
lpadmin -p HANDMADE -E -v k3621:/ -P /usr/share/trv/k3621.ppd || fail "the hand-made queue could not be added"

# An ordinary user prints a text file and a PostScript job.
home=$work/home
# The account files are this namespace's copies: a lock file that a useradd
# of this machine holds at this moment shows through the overlay, but is
# none of theirs.
rm -f /etc/passwd.lock /etc/group.lock /etc/shadow.lock /etc/gshadow.lock /etc/subuid.lock /etc/subgid.lock \
      /etc/.pwd.lock
useradd -m -d "$home" -s /bin/sh trvpkguser || fail "useradd failed"
printf 'Plain text line\n日本語の行です\n' > "$home/memo.txt"
cp "$src/examples/sample.ps" "$home/sample.ps"
chown trvpkguser: "$home/memo.txt" "$home/sample.ps"
"$runuser" -u trvpkguser -- lp -d K3621 "$home/memo.txt" > /dev/null || fail "lp of the text file failed"
"$runuser" -u trvpkguser -- lp -d K3621 -t "Package sample" "$home/sample.ps" > /dev/null || fail "lp of the PostScript job failed"
queue_done 1200 "the jobs did not finish"
out=$home/TRV/USERS/trvpkguser/PdfWriter
text=$(pdftotext -enc UTF-8 "$out/memo.txt.PDF" - 2>/dev/null) || fail "no PDF of the text file: $(ls -la "$out" 2>&1)"
case "$text" in
*"Plain text line"*"日本語の行です"*) ;;
*) fail "the text job's PDF reads \"$text\"" ;;
esac
[ "$(head -c 5 "$out/Package_sample.PDF" 2>/dev/null)" = "%PDF-" ] || fail "no PDF of the PostScript job: $(ls -la "$out")"

# A job of root's is refused, and the list of completed jobs says why.
lp -d K3621 "$home/memo.txt" > /dev/null || fail "lp as root failed"
queue_done 600 "root's job did not finish"
LC_ALL=C lpstat -l -W completed K3621 > "$work/completed.txt" 2>&1
grep -A1 '^K3621-[0-9]* *root ' "$work/completed.txt" | grep -q 'Status: ..*' ||
  fail "lpstat -l -W completed gives no reason for root's job: $(cat "$work/completed.txt")"

# Remove: the package's queue goes, the hand-made one stays and is named.
dpkg -r trv-suite > "$work/remove.log" 2>&1 || fail "dpkg -r failed: $(cat "$work/remove.log")"
grep -q 'removed the printer K3621' "$work/remove.log" || fail "the removal did not say it removed K3621: $(cat "$work/remove.log")"
grep -q 'printer HANDMADE was added by hand and is kept' "$work/remove.log" ||
  fail "the removal did not name the hand-made queue: $(cat "$work/remove.log")"
LC_ALL=C lpstat -v 2>/dev/null | grep -q 'device for K3621:' && fail "the queue K3621 is still there after removal"
LC_ALL=C lpstat -v HANDMADE 2>/dev/null | grep -q 'k3621:/' || fail "the hand-made queue was removed"
# The autostart entry stays (a configuration file) but starts nothing: the
# program its TryExec names is gone.
entry=/etc/xdg/autostart/k3621-session.desktop
if [ -f "$entry" ]; then
  tryexec=$(sed -n 's/^TryExec=//p' "$entry")
  [ -n "$tryexec" ] || fail "the autostart entry left behind has no TryExec"
  [ ! -e "$tryexec" ] || fail "the autostart entry's TryExec $tryexec is still there"
fi

# Purge: nothing of the package's is left, nor the settings its command wrote.
dpkg -P trv-suite > "$work/purge.log" 2>&1 || fail "dpkg -P failed: $(cat "$work/purge.log")"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | while read -r f; do
  [ "$f" = / ] && continue
  if [ -d "$f" ] && [ ! -L "$f" ]; then
    # Folders of the system stay; a folder of the package's own goes.
    case "$f" in
    */trv/ | */trv-suite/) fail "$f is left after purging" ;;
    esac
  elif [ -e "$f" ] || [ -L "$f" ]; then
    fail "$f is left after purging"
  fi
done || exit 1
[ ! -e /etc/trv ] || fail "/etc/trv is left after purging: $(ls -la /etc/trv)"
[ ! -e "$entry" ] || fail "$entry is left after purging"
echo "installed, printed, removed and purged"
