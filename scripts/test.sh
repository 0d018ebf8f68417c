#!/usr/bin/env bash
# Sets up the machine, checks the layout of the C++ files, then builds and runs every test:
# the release build (warnings are errors), the AddressSanitizer + UndefinedBehaviorSanitizer
# build, the package test, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
passed=0
failed=0
skipped=0
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT

# Every C++ file as the repository's .clang-format lays it out.
echo "=== format ==="
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

for preset in release asan; do
  echo "=== $preset build ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests ==="
  status=0
  ctest --preset "$preset" -j "$jobs" --timeout 300 | tee "$summary" || status=$?
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$summary" | tail -n 1)
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  # ctest counts a skipped test among the passed ones and lists it as "(Skipped)".
  skips=$(grep -cE '\(Skipped\)$' "$summary" || true)
  passed=$((passed + ${total:-0} - ${bad:-0} - ${skips:-0}))
  failed=$((failed + ${bad:-0}))
  skipped=$((skipped + ${skips:-0}))
  [ "$status" -eq 0 ] || { echo "ctest: $passed passed, $failed failed, $skipped skipped"; exit "$status"; }
  if [ "$preset" = release ]; then bash scripts/package_test.sh; fi
done

echo "=== fuzz targets ==="
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
bash scripts/fuzz.sh "${QELVO_FUZZ_SECONDS:-20}"
echo "ctest: $passed passed, $failed failed, $skipped skipped"
