#!/bin/sh
# `make demo` as a newcomer runs it: demo_test.sh SOURCE_DIR WORK_DIR BUILD_DIR
# 1. On a fresh copy of the tracked files, the commands `make -n demo` names
#    are taken: the configure step runs for real, and the targets its build
#    step names are followed through the build's dependency graph. None of
#    them is a test, a benchmark or a fuzz replay; K3621 is among them.
# 2. The demo script converts the sample job with the converter of BUILD_DIR
#    and prints the path of a PDF, leaving TRV_ROOT's folder alone.
set -eu
src=$(cd "$1" && pwd)
work=$2
built=$3
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work/clone"
work=$(cd "$work" && pwd)
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z | tar --null -T - -cf -) | (cd "$work/clone" && tar -xf -)
else
  tar -C "$src" --exclude='./build*' -cf - . | (cd "$work/clone" && tar -xf -)
fi
[ -f "$work/clone/Makefile" ] || fail "no Makefile in the copy"

cd "$work/clone"
export CMAKE_GENERATOR="Unix Makefiles"
make -n demo BUILD=b JOBS=2 > "$work/plan.txt" || fail "make -n demo failed"
step=$(grep '^cmake --build b ' "$work/plan.txt" | head -n 1)
[ -n "$step" ] || fail "make demo runs no build step: $(cat "$work/plan.txt")"
make configure BUILD=b > "$work/configure.log" 2>&1 || fail "configuring failed: $(tail -n 20 "$work/configure.log")"
# The targets the build step names, and everything they depend on as make
# builds them (CMake's Makefile2: "<dir>/CMakeFiles/<target>.dir/all: <dependency>/all").
targets=$(echo "$step" | sed -n 's/^.* --target \(.*\)$/\1/p')
[ -n "$targets" ] || fail "the build step \"$step\" names no target: it would build everything"
graph=b/CMakeFiles/Makefile2
sed -n 's|^\([^ ]*\)\.dir/all: \([^ ]*\)\.dir/all$|\1 \2|p' "$graph" > "$work/edges.txt"
: > "$work/built.txt"
: > "$work/queue.txt"
for t in $targets; do
  node=$(sed -n "s|^\([^ ]*/CMakeFiles/$t\)\.dir/all:.*|\1|p; s|^\(CMakeFiles/$t\)\.dir/all:.*|\1|p" "$graph" | head -n 1)
  [ -n "$node" ] || fail "no target $t in the build"
  echo "$node" >> "$work/queue.txt"
done
while [ -s "$work/queue.txt" ]; do
  node=$(head -n 1 "$work/queue.txt")
  sed -i 1d "$work/queue.txt"
  grep -qxF "$node" "$work/built.txt" && continue
  echo "$node" >> "$work/built.txt"
  awk -v n="$node" '$1 == n { print $2 }' "$work/edges.txt" >> "$work/queue.txt"
done
while read -r node; do
  case "$node" in
  tests/* | bench/* | fuzz/*) fail "make demo would build ${node##*/} (${node%%/CMakeFiles/*})" ;;
  esac
done < "$work/built.txt"
grep -q '/CMakeFiles/K3621$' "$work/built.txt" || fail "make demo would not build K3621: $(cat "$work/built.txt")"
echo "make demo builds $(wc -l < "$work/built.txt") targets, none of them a test: $(sed 's|.*/||' "$work/built.txt" | tr '\n' ' ')"

# The demo itself, with the converter built here; a TRV_ROOT of the user's is left alone.
mkdir -p "$work/user-root"
echo keep > "$work/user-root/document.txt"
pdf=$(TRV_ROOT="$work/user-root/" sh "$src/scripts/demo.sh" "$built" | tail -n 1) || fail "the demo failed"
[ "$(head -c 5 "$pdf" 2>/dev/null)" = "%PDF-" ] || fail "the demo printed \"$pdf\", which is no PDF"
[ -f "$work/user-root/document.txt" ] || fail "the demo deleted the user's folder root"
rm -rf "$work"
echo "demo test passed"
