#!/usr/bin/env bash
# Sets up the machine, checks the layout of the C++ files and the links between the modules,
# then builds and runs every test: the release build (warnings are errors), the package made
# from the release build, the AddressSanitizer + UndefinedBehaviorSanitizer build, and a
# short run of each fuzz target. Each stage's time is printed as it ends and in a table at
# the end. The window tests that compare what the screen shows run offscreen and, as
# <name>_xcb, in real X windows: an X server of this run's own (Xvfb) on a free display, under
# a window manager (openbox) when one is installed.
set -euo pipefail
cd "$(dirname "$0")/.."

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
passed=0
failed=0
skipped=0
summary=$(mktemp)
times=$(mktemp)
x_pids=()
cleanup() {
  local pid
  for pid in "${x_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -f "$summary" "$times"
}
trap cleanup EXIT

# Starts Xvfb on a free display (it names the display it took on a file descriptor once it
# is ready), then a window manager there when one is installed, and exports DISPLAY for the
# *_xcb tests. Without Xvfb those tests skip and say why.
start_x_display() {
  unset DISPLAY
  if ! command -v Xvfb >/dev/null; then
    echo "no Xvfb: the *_xcb window tests are skipped"
    return
  fi
  local number_file ready_file display="" i
  number_file=$(mktemp)
  ready_file=$(mktemp -u)
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  x_pids+=("$!")
  for ((i = 0; i < 300; i++)); do
    display=$(tr -dc '0-9' <"$number_file")
    [ -n "$display" ] && break
    kill -0 "${x_pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  if [ -z "$display" ]; then
    echo "Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$display"
  echo "X display $DISPLAY (Xvfb) for the *_xcb window tests"
  if command -v openbox >/dev/null; then
    # openbox runs its start-up command once it manages the screen.
    openbox --sm-disable --startup "touch $ready_file" >/dev/null 2>&1 &
    x_pids+=("$!")
    for ((i = 0; i < 300; i++)); do
      [ -e "$ready_file" ] && break
      kill -0 "${x_pids[-1]}" 2>/dev/null || break
      sleep 0.1
    done
    if [ -e "$ready_file" ]; then
      echo "window manager: openbox"
    else
      echo "openbox did not start: the *_xcb tests run without a window manager"
    fi
    rm -f "$ready_file"
  fi
}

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

stage "X display" start_x_display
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
