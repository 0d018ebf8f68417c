#!/usr/bin/env bash
# Sets up the machine, checks the layout of the C++ files and the links between the modules,
# then builds and runs every test: the release build (warnings are errors), the package made
# from the release build, the AddressSanitizer + UndefinedBehaviorSanitizer build, and a
# short run of each fuzz target. Each stage's time is printed as it ends and in a table at
# the end.
set -euo pipefail
cd "$(dirname "$0")/.."

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
passed=0
failed=0
skipped=0
summary=$(mktemp)
times=$(mktemp)
trap 'rm -f "$summary" "$times"' EXIT

# Runs a stage ("stage NAME command ...") and notes how long it took.
stage() {
  local name=$1 start=$SECONDS
  shift
  echo "=== $name ==="
  "$@"
  local took=$((SECONDS - start))
  printf '%-16s %4d:%02d\n' "$name" $((took / 60)) $((took % 60)) >>"$times"
  echo "=== $name: ${took} s ==="
}

print_times() {
  echo "=== stage times (min:s) ==="
  cat "$times"
  printf '%-16s %4d:%02d\n' total $((SECONDS / 60)) $((SECONDS % 60))
}

# ctest's summary counts a skipped test among the passed ones and lists it as "(Skipped)".
run_tests() {
  local preset=$1 status=0
  ctest --preset "$preset" -j "$jobs" --timeout 300 | tee "$summary" || status=$?
  local line total bad skips
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$summary" | tail -n 1)
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  skips=$(grep -cE '\(Skipped\)$' "$summary" || true)
  passed=$((passed + ${total:-0} - ${bad:-0} - ${skips:-0}))
  failed=$((failed + ${bad:-0}))
  skipped=$((skipped + ${skips:-0}))
  if [ "$status" -ne 0 ]; then
    echo "ctest: $passed passed, $failed failed, $skipped skipped"
    print_times
    exit "$status"
  fi
}

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

stage setup bash scripts/setup.sh
# Every C++ file as the repository's .clang-format lays it out.
stage format bash -c "git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror"
# Each module links exactly the modules it includes.
stage links python3 scripts/check_links.py

stage "release build" build release
# clang-tidy on the files changed since .ci/tidy-base (needs the release compile commands).
stage tidy bash scripts/tidy.sh
stage "release tests" run_tests release
stage package bash scripts/package_test.sh
stage "asan build" build asan
stage "asan tests" run_tests asan

stage "fuzz build" build fuzz
stage "fuzz run" bash scripts/fuzz.sh "${QELVO_FUZZ_SECONDS:-20}"
print_times
echo "ctest: $passed passed, $failed failed, $skipped skipped"
