#!/usr/bin/env bash
# Runs every libFuzzer target of the fuzz build for the given number of seconds each, as many
# side by side as the machine has cores (QELVO_FUZZ_JOBS overrides). A target that passes
# prints one line; one that fails (a crash, a leak, a timeout) prints its whole output and
# keeps its input under build/fuzz/artifacts/<target>/. Exits non-zero if any target failed.
# QELVO_FUZZ_DIR names another build folder (bin/, corpus/, artifacts/ in it).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=${QELVO_FUZZ_JOBS:-$(nproc)}
dir=${QELVO_FUZZ_DIR:-build/fuzz}
shopt -s nullglob

targets=()
for target in "$dir"/bin/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz targets were built" >&2; exit 1; }
((jobs >= 1)) || jobs=1

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# One target's run; its output goes to its log, its exit status to a file beside it.
run_target() {
  local target=$1 name corpus artifacts seeds=() status=0
  name=$(basename "$target")
  corpus="$dir/corpus/$name"
  artifacts="$dir/artifacts/$name/"
  mkdir -p "$corpus" "$artifacts"
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$artifacts" \
    "$corpus" "${seeds[@]}" >"$logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$logs/$name.status"
}

# Prints what became of a finished target: one line, or its whole output after a failure.
report() {
  local name=$1 status done_line
  status=$(cat "$logs/$name.status")
  if [ "$status" -eq 0 ]; then
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$logs/$name.log" | tail -n 1 || true)
    echo "ok     $name (${seconds}s): $(grep -E '^Done [0-9]+ runs' "$logs/$name.log" | tail -n 1 || true)" \
      "${done_line#*DONE }"
  else
    echo "FAILED $name (${seconds}s, exit status $status); a crashing input is kept in $dir/artifacts/$name/"
    echo "------ $name output"
    cat "$logs/$name.log"
    echo "------ end of $name output"
  fi
}

echo "fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
declare -A running=()  # pid -> target name
failed=()
# Waits for one running target and reports it.
finish_one() {
  local pid
  wait -n -p pid "${!running[@]}" || true
  local name=${running[$pid]}
  unset "running[$pid]"
  report "$name"
  [ "$(cat "$logs/$name.status")" -eq 0 ] || failed+=("$name")
}
for target in "${targets[@]}"; do
  while ((${#running[@]} >= jobs)); do
    finish_one
  done
  run_target "$target" &
  running[$!]=$(basename "$target")
done
while ((${#running[@]} > 0)); do
  finish_one
done

if ((${#failed[@]})); then
  echo "fuzz: ${#failed[@]} of ${#targets[@]} targets failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets passed"
