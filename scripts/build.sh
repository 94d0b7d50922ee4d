#!/usr/bin/env bash
# Installs what the build needs and builds Garvex into build/ (the program in build/bin).
# A new build folder is made for Ninja, which checks a built tree in a moment (the package and
# the benchmarks build through this script again); an existing one keeps its generator.
# The benchmarks are not built here: bench/*.sh build what they run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/packages.sh cmake make ninja-build mold g++ qt6-base-dev qt6-base-dev-tools \
    libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev libgl-dev librsvg2-bin fonts-liberation \
    fonts-arphic-uming fonts-dejavu-core qt6-charts-dev libqt6opengl6-dev

generator=()
[[ -f build/CMakeCache.txt ]] || generator=(-G Ninja)
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"
