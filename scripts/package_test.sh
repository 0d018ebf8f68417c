#!/usr/bin/env bash
# Tests the Debian package the way a user installs it: builds it (scripts/package.sh,
# lintian included), checks its contents and metadata, unpacks it into a temporary root
# and runs the unpacked programs there with a temporary HOME: --version and --help,
# qelvo-cli settings and record on the user's files, the window offscreen for a few
# seconds. The per-user files must appear under the XDG folders and nothing may be
# written beside the executables. Ends non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

checks=0
fail() {
  echo "package test FAILED: $*" >&2
  echo "package: $checks passed, 1 failed"
  exit 1
}
ok() {
  checks=$((checks + 1))
  echo "ok: $*"
}

deb=$(bash scripts/package.sh | tail -n 1)
[ -f "$deb" ] || fail "scripts/package.sh made no package"
ok "package $deb built, lintian reports no error"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

version=$(dpkg-deb -f "$deb" Version)
[[ $(basename "$deb") == "qelvo_${version}_amd64.deb" ]] || fail "package name $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6serialport6 libqt6multimedia6 libqcustomplot libjpeg62-turbo \
  libxlsxwriter fonts-noto-cjk; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
ok "version $version, runtime dependencies declared"

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/qelvo usr/bin/qelvo-cli usr/bin/qelvo-logger-sim usr/lib/x86_64-linux-gnu/qelvo/qelvo-cli-commands.so \
  usr/share/applications/org.qelvo.Qelvo.desktop \
  usr/share/icons/hicolor/scalable/apps/qelvo.svg \
  usr/share/metainfo/org.qelvo.Qelvo.metainfo.xml \
  usr/lib/systemd/user/qelvo-record@.service \
  usr/lib/systemd/user/qelvo-archive.service \
  usr/share/man/man1/qelvo.1.gz usr/share/man/man1/qelvo-cli.1.gz \
  usr/share/man/man1/qelvo-logger-sim.1.gz \
  usr/share/doc/qelvo/copyright usr/share/doc/qelvo/changelog.gz; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done
ok "programs, desktop entry, icon, metainfo, user unit, manual pages in place"

desktop-file-validate "$root/usr/share/applications/org.qelvo.Qelvo.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.qelvo.Qelvo.metainfo.xml" ||
  fail "appstreamcli validate"
grep -q 'xml:lang="ko"' "$root/usr/share/metainfo/org.qelvo.Qelvo.metainfo.xml" ||
  fail "the metainfo has no Korean description"
for page in qelvo qelvo-cli qelvo-logger-sim; do
  warnings=$(zcat "$root/usr/share/man/man1/$page.1.gz" | LC_ALL=C.UTF-8 MANWIDTH=80 \
    man --warnings -E UTF-8 -l - 2>&1 >/dev/null) || fail "man $page"
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
ok "desktop entry, metainfo and manual pages validate"

# The user unit: systemd-analyze checks it against the unpacked tree (the program it
# starts must exist there), for the instance COM1.
unit=$root/usr/lib/systemd/user/qelvo-record@.service
grep -qx 'ExecStart=/usr/bin/qelvo-cli record %f' "$unit" || fail "unit ExecStart"
grep -qx 'Restart=on-failure' "$unit" || fail "unit Restart"
mkdir -p "$work/units"
sed "s#^ExecStart=/usr/bin/#ExecStart=$root/usr/bin/#" "$unit" >"$work/units/qelvo-record@.service"
cp "$work/units/qelvo-record@.service" "$work/units/qelvo-record@COM1.service"
mkdir -m 700 "$work/unit-runtime"
if ! out=$(XDG_RUNTIME_DIR="$work/unit-runtime" MANPATH="$root/usr/share/man" \
  systemd-analyze verify --user "$work/units/qelvo-record@COM1.service" 2>&1); then
  fail "systemd-analyze verify: $out"
fi
if grep -i "qelvo-record" <<<"$out"; then fail "systemd-analyze verify: $out"; fi
ok "systemd-analyze verify accepts qelvo-record@COM1"

# The unpacked programs, with a temporary HOME and no XDG variables (their defaults).
bin=$root/usr/bin
home=$work/home
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
run() {
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 \
    QT_QPA_PLATFORM=offscreen "$@"
}
# In the background: (run_as_self PROGRAM ...) & keeps $! the program's own process id, so
# that it can be stopped (the subshell and env both exec into the program).
run_as_self() {
  exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 \
    QT_QPA_PLATFORM=offscreen "$@"
}
before=$(cd "$root" && find . | sort)

for program in qelvo qelvo-cli qelvo-logger-sim; do
  out=$(run "$bin/$program" --version) || fail "$program --version exited non-zero"
  [[ $(head -n 1 <<<"$out") == "$program (Qelvo) $version" ]] || fail "$program --version: $out"
  out=$(run "$bin/$program" --help) || fail "$program --help exited non-zero"
  grep -qi "^usage: $program" <<<"$out" || fail "$program --help: $out"
done
out=$(run "$bin/qelvo-cli" --help)
grep -q "$home/.config/qelvo/qelvo.DAT" <<<"$out" || fail "qelvo-cli --help, settings: $out"
grep -q "$home/.config/qelvo/ports.conf" <<<"$out" || fail "qelvo-cli --help, port map: $out"
out=$(run "$bin/qelvo" --help)
grep -q "$home/.local/state/qelvo/Exection.Err" <<<"$out" || fail "qelvo --help, error log: $out"
ok "--version and --help of the three programs; the installed copy names the XDG files"

# A settings file of the user: English, sampling every minute, data folder "C:\Qelvo".
config=$home/.config/qelvo
mkdir -p "$config"
settings=$config/qelvo.DAT
head -c 1920 /dev/zero >"$settings"
put() { printf "$2" | dd of="$settings" bs=1 seek="$1" conv=notrunc status=none; }
put 232 'C:\\Qelvo'
put 312 '\x01\x00\x00\x00'
put 320 '\x01\x00\x00\x00'
out=$(run "$bin/qelvo-cli" settings) || fail "qelvo-cli settings (the user's file)"
for line in '0.English=1' '0.SampleIntervalMin=1' '0.DataFolder=C:\\Qelvo'; do
  grep -qxF "$line" <<<"$out" || fail "qelvo-cli settings: no line $line in: $out"
done
out=$(run "$bin/qelvo-cli" settings "$settings") || fail "qelvo-cli settings FILE"
grep -qxF '0.English=1' <<<"$out" || fail "qelvo-cli settings FILE: $out"
ok "qelvo-cli settings reads the user's settings file by default"

# The simulated logger writes COM1 into the user's port map; qelvo-cli record finds the
# map and the settings by default and records into the data folder ~/Qelvo.
(run_as_self "$bin/qelvo-logger-sim" --port-map "$config/ports.conf" --port COM1) \
  >"$work/sim.out" 2>"$work/sim.err" </dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
[ -s "$work/sim.out" ] || fail "the simulated logger did not start: $(cat "$work/sim.err")"
if ! out=$(run timeout 60 "$bin/qelvo-cli" record --samples 1 COM1 2>"$work/record.err"); then
  fail "qelvo-cli record: $(cat "$work/record.err")"
fi
[ -n "$(find "$home/Qelvo" -name '*.TLG' -size +0)" ] ||
  fail "qelvo-cli record wrote no log file under ~/Qelvo: $(cat "$work/record.err")"
ok "qelvo-cli record finds the user's port map and settings, records into ~/Qelvo"

# The window, offscreen, for a few seconds with a fresh HOME and the XDG variables set.
home=$work/home2
mkdir -p "$home"
(run_as_self env XDG_CONFIG_HOME="$home/cfg" XDG_STATE_HOME="$home/state" "$bin/qelvo") \
  >"$work/window.out" 2>&1 </dev/null &
window=$!
pids+=("$window")
for _ in $(seq 50); do
  [ -d "$home/Qelvo" ] && break
  kill -0 "$window" 2>/dev/null || break
  sleep 0.1
done
sleep 2
kill -0 "$window" 2>/dev/null || fail "the window ended early: $(cat "$work/window.out")"
kill -TERM "$window" 2>/dev/null || true
wait "$window" 2>/dev/null || true
for folder in "$home/cfg/qelvo" "$home/state/qelvo" "$home/Qelvo"; do
  [ -d "$folder" ] || fail "the window made no folder $folder: $(cat "$work/window.out")"
done
[ ! -e "$home/.config" ] || fail "the window used ~/.config although XDG_CONFIG_HOME is set"
ok "the window ran offscreen and made its per-user folders under the XDG folders"

after=$(cd "$root" && find . | sort)
if [ "$before" != "$after" ]; then
  fail "files were written beside the executables: $(diff <(echo "$before") <(echo "$after"))"
fi
ok "nothing was written into the unpacked tree"

echo "package: $checks passed, 0 failed"
