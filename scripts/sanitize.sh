#!/usr/bin/env bash
# Builds the tests of Garvex with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs them all there through CTest; a report of either sanitizer fails the test
# that made it. The program and the benchmark are not built here.
# The tree is built unoptimised with line tables only: compiling takes most of the time, and
# that way it takes about a third less.
# Leak checking is on as well; the suite needs no suppressions, the printing test included.
# The runtime's own tracking of dynamic thread-local storage is off (intercept_tls_get_addr=0).
# That tracking, in the sanitizer runtime of GCC 12, takes a thread-local block of a library
# loaded at run time that lies 16 bytes into a page for one of an old C library's and reads
# its bounds from the 16 bytes before it: the allocator's own header. Qt's PostgreSQL driver
# loads libpq, and with it libgnutls (through libldap), and Qt's JPEG plugin loads libjpeg; all
# three keep thread-local data, and whether a block lands on such an address depends on the
# allocations before it. The leak check then scans a nonsense range and its tracer dies
# ("Tracer caught signal 11"). Without the tracking nothing escapes the check: the blocks are
# ordinary allocations of the C library, reached through each thread's vector of them, and
# are scanned as such.
# The store tests need a PostgreSQL server: without one given (GARVEX_PG_URL), a throw-away one
# is started for the run.
set -euo pipefail
if [[ -z ${GARVEX_PG_URL:-} ]]; then
    exec "$(dirname "$0")/with_postgres.sh" "$0" "$@"
fi
cd "$(dirname "$0")/.."
scripts/packages.sh cmake make ninja-build mold g++ qt6-base-dev qt6-base-dev-tools \
    libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev libgl-dev librsvg2-bin

sanitizers="-fsanitize=address,undefined"
generator=()
[[ -f build-asan/CMakeCache.txt ]] || generator=(-G Ninja)
cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="-O0 -g1 -fno-omit-frame-pointer $sanitizers -fno-sanitize-recover=undefined" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
cd build-asan
# A test run a second time on the server database (NAME_postgresql) is the program NAME; the
# CSV round trip is a script that reads what the program export_sample writes.
mapfile -t tests < <(ctest -N | awk '/Test +#/ {print $3}' |
    sed 's/_postgresql$//; s/^csv_round_trip$/export_sample/' | sort -u)
cmake --build . --parallel "$(nproc)" --target "${tests[@]}"

ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
