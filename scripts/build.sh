#!/usr/bin/env bash
# Installs what the build needs and builds Garvex into build/ (the program in build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/packages.sh cmake make g++ qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev \
    libgl-dev librsvg2-bin fonts-liberation fonts-arphic-uming fonts-dejavu-core qt6-charts-dev \
    libqt6opengl6-dev

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"
