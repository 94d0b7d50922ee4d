#!/usr/bin/env bash
# Builds Garvex (scripts/build.sh) and its Debian package, build/garvex_<version>_<arch>.deb,
# through CPack (packaging/CMakeLists.txt): the libraries it links are found by dpkg-shlibdeps.
# Install it with: sudo apt-get install ./build/garvex_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
scripts/packages.sh dpkg-dev file
cd build
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' cpack.log
