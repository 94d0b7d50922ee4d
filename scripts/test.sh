#!/usr/bin/env bash
# Installs what is missing, builds Garvex and runs every test headless through CTest; then checks
# the installation and the Debian package (scripts/check_install.sh) and runs the tests again
# under the sanitizers (scripts/sanitize.sh).
# The printing test prints through a real CUPS queue: a print daemon is started for the run
# (unless one runs already), a PDF queue is added, and both are taken away again at the end.
# The store tests also run against a PostgreSQL server started for the run (with_postgres.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
# The benchmark programs are not run here, but built, so that a change that breaks one shows.
cmake --build build --parallel "$(nproc)" --target garvex_benchmarks
scripts/packages.sh poppler-utils cups printer-driver-cups-pdf

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
queue=GarvexPDF
queue2=GarvexPDF2
started_daemon=""
cleanup() {
    "${as_root[@]}" lpadmin -x "$queue" 2>/dev/null || true
    "${as_root[@]}" lpadmin -x "$queue2" 2>/dev/null || true
    if [[ -n $started_daemon && -f /run/cups/cupsd.pid ]]; then
        "${as_root[@]}" kill "$(cat /run/cups/cupsd.pid)" 2>/dev/null || true
    fi
}
trap cleanup EXIT
if ! lpstat -r 2>/dev/null | grep -qx "scheduler is running"; then
    "${as_root[@]}" cupsd
    started_daemon=yes
fi
for _ in $(seq 1 40); do
    # Without pdftocairo as the renderer, the PDFs of a cups-pdf queue carry no readable text.
    if "${as_root[@]}" lpadmin -p "$queue" -E -v cups-pdf:/ \
        -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -o pdftops-renderer-default=pdftocairo \
        -o TitlePref-default=1 -o Label-default=0 2>/dev/null; then
        export GARVEX_CUPS_QUEUE=$queue
        export GARVEX_CUPS_OUTPUT=$HOME/PDF
        break
    fi
    sleep 0.25
done
[[ -n ${GARVEX_CUPS_QUEUE:-} ]] || echo "No CUPS queue could be set up; the printing test is skipped."
# A second queue, for the test that the printer chosen in the printer dialog is the one printed on.
if [[ -n ${GARVEX_CUPS_QUEUE:-} ]] && "${as_root[@]}" lpadmin -p "$queue2" -E -v cups-pdf:/ \
    -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -o pdftops-renderer-default=pdftocairo \
    -o TitlePref-default=1 -o Label-default=0 2>/dev/null; then
    export GARVEX_CUPS_QUEUE2=$queue2
fi

# The store tests run against PostgreSQL too: a throw-away server serves both runs.
cd build
../scripts/with_postgres.sh bash -c \
    'QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@" &&
     ../scripts/check_install.sh &&
     ../scripts/sanitize.sh "$@"' tests "$@"
