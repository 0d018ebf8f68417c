#!/usr/bin/env bash
# scripts/fuzz.sh on three stand-in targets: they run side by side (each waits until all three
# have started, which one after another they never would), each for the seconds given; one
# that passes prints one line, one that fails its whole output, and the script then exits
# non-zero.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"

# A stand-in libFuzzer target: notes its arguments, waits (up to 20 s) for the other two to
# start, prints what libFuzzer prints, and exits with `status`.
make_target() {
  local name=$1 status=$2
  cat >"$work/bin/$name" <<EOF
#!/bin/sh
echo "\$@" >"$work/args_$name"
touch "$work/started_$name"
i=0
while [ "\$(ls "$work" | grep -c '^started_')" -lt 3 ]; do
  i=\$((i + 1))
  if [ \$i -gt 200 ]; then echo "$name ran alone"; exit 3; fi
  sleep 0.1
done
echo "INFO: Seed: 1234 ($name)"
echo "#2	INITED cov: 10 ft: 10 corp: 1/1b exec/s: 0 rss: 30Mb"
if [ $status -ne 0 ]; then
  for n in \$(seq 1 40); do echo "$name report line \$n"; done
  echo "SUMMARY: AddressSanitizer: heap-buffer-overflow in Decode"
  exit $status
fi
echo "#4096	DONE   cov: 11 ft: 12 corp: 3/30b lim: 4 exec/s: 100 rss: 31Mb"
echo "Done 4096 runs in 7 second(s)"
EOF
  chmod +x "$work/bin/$name"
}
make_target fuzz_a 0
make_target fuzz_b 0
make_target fuzz_crash 1

status=0
QELVO_FUZZ_DIR="$work" QELVO_FUZZ_JOBS=3 bash "$root/scripts/fuzz.sh" 7 >"$work/out" 2>&1 || status=$?
out=$(cat "$work/out")
fail() {
  echo "FAIL: $1"
  echo "--- the script's output"
  echo "$out"
  exit 1
}
[ "$status" -ne 0 ] || fail "exit status 0 with a failed target"
for name in fuzz_a fuzz_b fuzz_crash; do
  grep -q -- '-max_total_time=7' "$work/args_$name" || fail "$name did not run for 7 s"
  ! grep -q "$name ran alone" <<<"$out" || fail "$name ran alone"
done
for name in fuzz_a fuzz_b; do
  [ "$(grep -c "$name" <<<"$out")" -eq 1 ] || fail "$name: not one line"
  grep -q "^ok .*$name.*Done 4096 runs.*cov: 11" <<<"$out" || fail "$name: no summary line"
done
for n in $(seq 1 40); do
  grep -qx "fuzz_crash report line $n" <<<"$out" || fail "report line $n of fuzz_crash lost"
done
grep -q "SUMMARY: AddressSanitizer: heap-buffer-overflow" <<<"$out" || fail "summary lost"
grep -q "^FAILED fuzz_crash" <<<"$out" || fail "no FAILED line"
grep -q "1 of 3 targets failed: fuzz_crash" <<<"$out" || fail "no closing count"
echo "fuzz.sh: side by side, one line a passing target, a failing one's whole output"
