#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the application need.
# Idempotent: only what is missing is installed, and apt's lists are refreshed only then.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache clang libclang-rt-14-dev clang-format clang-tidy
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-multimedia-dev libgl-dev
  libqcustomplot-dev libjpeg62-turbo-dev
  libxlsxwriter-dev  # the workbook export (.xlsx)
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk
  poppler-utils  # the report tests render and read the PDF (pdftoppm, pdftotext)
  qt6-translations-l10n locales
  dpkg-dev fakeroot file lintian desktop-file-utils appstream systemd
  mosquitto mosquitto-clients libmosquitto-dev
  python3        # scripts/check_links.py
  xvfb           # the *_xcb window tests and bench/live_chart_xvfb.py: real X windows
  openbox        # the window manager of those X windows in scripts/test.sh
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number-format tests run under a locale whose decimal separator is a comma.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
