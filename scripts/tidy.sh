#!/usr/bin/env bash
# clang-tidy, with the checks of .clang-tidy, on the C++ files changed since the commit named in
# .ci/tidy-base (the state the current change started from; set it anew when a change has
# landed). Findings in the changed files, headers included, are errors. Needs the release
# build's compile_commands.json (build/release).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
base=$(tr -d '[:space:]' <.ci/tidy-base)
tidy=$(command -v clang-tidy || command -v clang-tidy-14 || true)
if [ -z "$tidy" ]; then
  echo "tidy: clang-tidy is missing: not checked (apt-get install clang-tidy)"
  exit 0
fi
if ! git cat-file -e "$base^{commit}" 2>/dev/null; then
  echo "tidy: the base commit $base is not in this clone: not checked"
  exit 0
fi

mapfile -t changed < <(git diff --name-only --diff-filter=AMR "$base" -- '*.cpp' '*.h')
if [ "${#changed[@]}" -eq 0 ]; then
  echo "tidy: no C++ file changed since $base"
  exit 0
fi
# The translation units to check: each changed source, and the source beside a changed header.
units=()
headers=()
for file in "${changed[@]}"; do
  [ -f "$file" ] || continue
  case "$file" in
    *.cpp) units+=("$file") ;;
    *.h)
      headers+=("$file")
      [ -f "${file%.h}.cpp" ] && units+=("${file%.h}.cpp")
      ;;
  esac
done
# Only the sources the build compiles (a fuzz target or a script-only file has no entry).
mapfile -t units < <(printf '%s\n' "${units[@]}" | sort -u | while read -r unit; do
  grep -q "\"file\": \"$PWD/$unit\"" "$build/compile_commands.json" && echo "$unit"
done)
filter='^$'
if [ "${#headers[@]}" -gt 0 ]; then
  filter="$(printf '%s|' "${headers[@]}" | sed 's/[.]/\\./g; s/|$//')"
fi
echo "tidy: ${#units[@]} sources and ${#headers[@]} headers changed since ${base:0:12}"
[ "${#units[@]}" -eq 0 ] && exit 0
status=0
printf '%s\n' "${units[@]}" |
  xargs -P "$(nproc)" -n 1 "$tidy" -p "$build" --quiet --extra-arg=-Wno-sign-conversion --extra-arg=-Wno-unknown-warning-option --header-filter="$filter" || status=$?
if [ "$status" -ne 0 ]; then
  echo "tidy: findings above (see .clang-tidy for the checks)"
  exit 1
fi
echo "tidy: clean"
