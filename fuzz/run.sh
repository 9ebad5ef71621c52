#!/bin/sh
# fuzz/run.sh TARGET [SECONDS]: one libFuzzer run of TARGET (an hour unless
# SECONDS says otherwise) from the build of `make fuzz`. It starts from the
# target's kept corpus (fuzz/<folder>/seeds/TARGET/) and its regression
# inputs, then merges what it reached into the kept corpus (minimised with
# -merge=1, so the next run starts where this one ended) and copies any input
# that crashed into fuzz/regressions/TARGET/ as "found-<hash>": rename it
# after what it broke, fix the fault, and `ctest` replays it from then on.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: fuzz/run.sh TARGET [SECONDS]}
seconds=${2:-3600}
bin=${BUILD_FUZZ:-$src/build-fuzz}/fuzz/$target
[ -x "$bin" ] || { echo "no $bin: run 'make fuzz' first" >&2; exit 2; }
list=$(grep -l "trv_fuzz($target " "$src"/fuzz/*/CMakeLists.txt | head -n 1)
[ -n "$list" ] || { echo "no fuzz target $target" >&2; exit 2; }
seeds=$(dirname "$list")/seeds/$target
regressions=$src/fuzz/regressions/$target
mkdir -p "$seeds" "$regressions"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/found" "$work/crashes" "$work/merged"
status=0
"$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
  -artifact_prefix="$work/crashes/" "$work/found" "$seeds" "$regressions" || status=$?

# The kept corpus: the smallest set of inputs that covers the old one and what was found.
"$bin" -merge=1 -rss_limit_mb=2048 -timeout=20 "$work/merged" "$seeds" "$work/found" >"$work/merge.log" 2>&1 ||
  { cat "$work/merge.log" >&2; exit 1; }
find "$seeds" -type f -delete
cp "$work/merged"/* "$seeds"/ 2>/dev/null || true
echo "$target: $(find "$seeds" -type f | wc -l) inputs kept in ${seeds#"$src"/}"

for f in "$work/crashes"/*; do
  [ -e "$f" ] || continue
  cp "$f" "$regressions/found-$(basename "$f")"
  echo "$target: FINDING kept as fuzz/regressions/$target/found-$(basename "$f")" >&2
  status=1
done
exit "$status"
