#!/usr/bin/env bash
# clang-tidy, with the checks of .clang-tidy, on the lines of C++ files changed since the commit
# named in .ci/tidy-base (the state the current change started from; set it anew when a
# change has landed). Findings on changed lines, headers included, are errors; the rest of a
# touched file is left as it was. Needs the release build's compile_commands.json.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
base=$(tr -d '[:space:]' <.ci/tidy-base)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
diff_runner=$(command -v clang-tidy-diff-14.py || command -v clang-tidy-diff || true)
if [ -z "$tidy" ] || [ -z "$diff_runner" ]; then
  echo "tidy: clang-tidy is missing: not checked (apt-get install clang-tidy)"
  exit 0
fi
if ! git cat-file -e "$base^{commit}" 2>/dev/null; then
  echo "tidy: the base commit $base is not in this clone: not checked"
  exit 0
fi
changes=$(mktemp)
report=$(mktemp)
trap 'rm -f "$changes" "$report"' EXIT
git diff -U0 --diff-filter=AMR "$base" -- '*.cpp' '*.h' >"$changes"
if [ ! -s "$changes" ]; then
  echo "tidy: no C++ line changed since ${base:0:12}"
  exit 0
fi
echo "tidy: $(grep -c '^+++ ' "$changes") files changed since ${base:0:12}"
# Each changed source is checked, with the changed lines of every file as the filter, so a
# changed line of a header is seen from the sources that include it.
python3 "$diff_runner" -p1 -path "$build" -j "$(nproc)" -quiet -clang-tidy-binary "$tidy" \
  -iregex '.*\.cpp' -extra-arg=-Wno-sign-conversion -extra-arg=-Wno-unknown-warning-option \
  <"$changes" >"$report" 2>&1 || true
if grep -qE '(warning|error): .*\[[a-z]+-[a-zA-Z0-9.-]+(,-warnings-as-errors)?\]' "$report"; then
  grep -E -A3 '(warning|error): ' "$report" | grep -v 'warnings generated' || true
  echo "tidy: findings above (see .clang-tidy for the checks)"
  exit 1
fi
echo "tidy: clean"
