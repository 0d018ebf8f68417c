#!/usr/bin/env bash
# Builds the Debian package qelvo_<version>_amd64.deb (version from project() in CMake)
# in build/package and checks it with lintian. Prints the package's path as its last line.
#   bash scripts/package.sh            then: sudo apt install ./build/package/qelvo_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh >&2

dir=build/package
jobs=${QELVO_PACKAGE_JOBS:-$(nproc)}
# Installed under /usr; only the three programs and the documents are built, not the tests.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DQELVO_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$dir" -j "$jobs" --target qelvo qelvo-cli qelvo-logger-sim qelvo_package_documents >&2

version=$(sed -n 's/^CPACK_PACKAGE_VERSION:[A-Z]*=//p' "$dir/CMakeCache.txt")
[ -n "$version" ] || version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$dir/CPackConfig.cmake")
deb="$dir/qelvo_${version}_amd64.deb"
rm -f "$deb"
(cd "$dir" && cpack -G DEB >&2)
[ -f "$deb" ] || { echo "package.sh: $deb was not made" >&2; exit 1; }

# Errors fail the build; warnings are shown.
echo "=== lintian $deb ===" >&2
lintian --fail-on error "$deb" >&2
echo "$deb"
