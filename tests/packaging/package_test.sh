#!/bin/sh
# The Debian package end to end: package_test.sh SOURCE_DIR WORK_DIR
# Builds it, has lintian check it, installs it into a fresh root with dpkg
# (no change to this machine), reads a man page, converts a PostScript job
# with the installed program, removes it and looks for anything left behind.
set -eu
src=$(cd "$1" && pwd)
work=$2
rm -rf "$work/root" "$work/trv" "$work/dpkg.log"
mkdir -p "$work"
work=$(cd "$work" && pwd)

# dpkg --root writes files owned by root.
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing into a fresh root needs root (CI runs as root)"
  exit 77
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

deb=$(sh "$src/packaging/build-deb.sh" "$src" "$work/build" 2 | tail -n 1)
[ -f "$deb" ] || fail "no package built"
echo "package: $deb"

# lintian: errors and warnings fail the test (what must stay is overridden,
# with its reason, in packaging/lintian-overrides).
command -v lintian >/dev/null || fail "lintian is not installed (scripts/deps.sh installs it)"
lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"

# Contents and declared dependencies.
dpkg-deb -c "$deb" > "$work/contents.txt"
grep -Eq '^-rwx------ root/root .* \./usr/lib/cups/backend/k3621$' "$work/contents.txt" ||
  fail "the CUPS backend is not root's with mode 0700"
for f in usr/share/man/man1/K3621.1.gz usr/share/man/man1/K3614.1.gz usr/share/man/man1/k3621-setup-printer.1.gz \
         usr/share/man/man1/m5133.1.gz usr/share/man/man1/jconv.1.gz usr/share/man/man1/ConcatPDF.1.gz \
         usr/share/man/man1/DecryptPDF.1.gz usr/lib/cups/filter/k3621-texttopdf usr/bin/K3614 usr/share/applications/K3621.desktop \
         usr/share/applications/K3614.desktop usr/share/icons/hicolor/scalable/apps/k3621.svg \
         usr/share/doc/trv-suite/copyright usr/bin/K3621 usr/bin/k3621-setup-printer \
         usr/libexec/trv/trv-install-package; do
  grep -q " \./$f\( -> .*\)\{0,1\}$" "$work/contents.txt" || fail "$f is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libc6 ghostscript cups libtiff-tools qpdf; do
  echo "$depends" | grep -q "\(^\|, \)$d\( \|,\|$\)" || fail "Depends lacks $d: $depends"
done

# A fresh root: dpkg's database only. Maintainer scripts run outside a chroot
# with DPKG_ROOT set, as they do for bootstrapping a new system.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: > "$root/var/lib/dpkg/status"
# The fresh root holds none of the dependencies: dpkg's complaints go to a log.
dpkgr() { dpkg --root="$root" --force-script-chrootless --force-depends --log=/dev/null --path-include='/*' "$@" >>"$work/dpkg.log" 2>&1; }
dpkgr -i "$deb" || fail "dpkg could not install the package: $(cat "$work/dpkg.log")"
[ "$(stat -c '%a %U' "$root/usr/lib/cups/backend/k3621")" = "700 root" ] || fail "installed backend mode"

# No printer was added: the post-install step says nothing without TRV_SETUP_PRINTER.
MANPATH="$root/usr/share/man" MANWIDTH=80 man K3621 2>"$work/man.err" | grep -q "convert print jobs" ||
  fail "man K3621 does not render"
[ ! -s "$work/man.err" ] || fail "man K3621 warns: $(cat "$work/man.err")"

link=$(readlink "$root/usr/bin/K3621")
case "$link" in
/*) program="$root$link" ;;
*) program="$root/usr/bin/$link" ;;
esac
[ -x "$program" ] || fail "/usr/bin/K3621 points to $link, which is not in the package"
# Converted as an ordinary user would: a user account, its own folder root.
mkdir -p "$work/trv"
chmod 0777 "$work/trv"
cat > "$work/job.ps" <<'PS'
%!PS-Adobe-3.0
%%Title: (Package Check)
%%Pages: 1
%%EndComments
%%Page: 1 1
/Helvetica findfont 24 scalefont setfont 72 720 moveto (installed) show
showpage
%%EOF
PS
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen TRV_ROOT="$work/trv/" \
        CUPS_SERVER="$work/no-cupsd.sock" setpriv --reuid=nobody --regid=nogroup --clear-groups \
        "$program" < "$work/job.ps") || fail "installed K3621 failed"
case "$out" in
*Package_Check.PDF) ;;
*) fail "K3621 printed \"$out\"" ;;
esac
[ "$(head -c 5 "$out")" = "%PDF-" ] || fail "$out is not a PDF"

dpkgr --purge trv-suite || fail "dpkg could not remove the package: $(cat "$work/dpkg.log")"
left=$(find "$root" -mindepth 1 ! -path "$root/var" ! -path "$root/var/lib" ! -path "$root/var/lib/dpkg" \
            ! -path "$root/var/lib/dpkg/*")
[ -z "$left" ] || fail "left behind after removal: $left"

# On a running system: installed with its printer, printed on, removed and
# purged for real, inside namespaces of its own (package_install_test.sh).
unshare --mount --net true 2>/dev/null || fail "no mount and network namespace can be made here (unshare)"
tmp=$(mktemp -d /tmp/trv-package.XXXXXX)
chmod 755 "$tmp"
rc=0
unshare --mount --propagation private --net sh "$src/tests/packaging/package_install_test.sh" "$deb" "$src" "$tmp" || rc=$?
# (A process of the namespace may still be closing a file in it.)
rm -rf "$tmp" 2>/dev/null || { sleep 2; rm -rf "$tmp"; }
[ "$rc" -eq 0 ] || fail "the package on a running system (see above)"
echo "package test passed"
