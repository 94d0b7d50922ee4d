#!/usr/bin/env bash
# Installs what is missing, builds Garvex and runs every test headless through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
scripts/packages.sh poppler-utils

cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
