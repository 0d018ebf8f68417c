#!/usr/bin/env bash
# Builds the Debian package qelvo_<version>_amd64.deb (version from project() in CMake)
# in build/package from the release build (build/release, installed under /usr, the same
# objects the tests ran) and checks it with lintian. Prints the package's path as its last line.
#   bash scripts/package.sh            then: sudo apt install ./build/package/qelvo_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh >&2

build=build/release
dir=build/package
jobs=${QELVO_PACKAGE_JOBS:-$(nproc)}
# The release preset installs under /usr; only what the package holds is built here (after
# scripts/test.sh's release build nothing is left to build).
cmake --preset release >/dev/null
cmake --build "$build" -j "$jobs" --target qelvo qelvo-cli qelvo-logger-sim qelvo_package_documents >&2

version=$(sed -n 's/^CPACK_PACKAGE_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
mkdir -p "$dir"
deb="$dir/qelvo_${version}_amd64.deb"
rm -f "$deb"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$(pwd)/$dir" >&2
[ -f "$deb" ] || { echo "package.sh: $deb was not made" >&2; exit 1; }

# Errors fail the build; warnings are shown.
echo "=== lintian $deb ===" >&2
lintian --fail-on error "$deb" >&2
echo "$deb"
