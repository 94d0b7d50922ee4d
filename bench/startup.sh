#!/usr/bin/env bash
# Times the start of Garvex beside a bare Qt Widgets window showing one label: from the start of
# the process to its first window exposed and painted, and the peak memory until then. The two
# are run alternately (RUNS each, default 20, after one run each to warm up) under the same
# conditions: the offscreen platform and a real X server (Xvfb), each with the database file
# beside the program already there and at a first start (the file is removed before every run
# and created by the program). Two print queues are set up, as a workshop has, and taken away
# again at the end. Prints Markdown tables.
#   bench/startup.sh [runs]
# GARVEX_PROBE names the probe of another build (an older revision, say) to time instead of
# this one's.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
scripts/build.sh >/dev/null
scripts/packages.sh cups printer-driver-cups-pdf xvfb
cmake --build build --target garvex_start_probe bare_window_probe startup_bench startup_phases >/dev/null

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
queues=(GarvexBenchA GarvexBenchB)
started_daemon=""
xvfb_pid=""
cleanup() {
    for queue in "${queues[@]}"; do "${as_root[@]}" lpadmin -x "$queue" 2>/dev/null || true; done
    if [[ -n $started_daemon && -f /run/cups/cupsd.pid ]]; then
        "${as_root[@]}" kill "$(cat /run/cups/cupsd.pid)" 2>/dev/null || true
    fi
    [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
if ! lpstat -r 2>/dev/null | grep -qx "scheduler is running"; then
    "${as_root[@]}" cupsd
    started_daemon=yes
fi
for queue in "${queues[@]}"; do
    for _ in $(seq 1 40); do
        "${as_root[@]}" lpadmin -p "$queue" -E -v cups-pdf:/ \
            -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null && break
        sleep 0.25
    done
done
printers=$(lpstat -e 2>/dev/null | wc -l)

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
probe=${GARVEX_PROBE:-build/bench/garvex_start_probe}
bare=build/bench/bare_window_probe
database=$(dirname "$probe")/Cartype.mdb

# A free display number for Xvfb.
display=90
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done

echo "Print queues: $printers. Runs: $runs of each program, alternately."
echo
echo "| platform | database | Garvex ms | bare ms | time ratio | Garvex MiB | bare MiB | memory ratio |"
echo "|---|---|---:|---:|---:|---:|---:|---:|"
step_lines=()
for platform in offscreen xcb; do
    for database_case in existing "first start"; do
        remove=-
        [[ $database_case == existing ]] || remove=$database
        read -r _ a b ka kb < <(QT_QPA_PLATFORM=$platform DISPLAY=":$display" \
            build/bench/startup_bench "$runs" "$remove" "$probe" "$bare" | tee /tmp/startup-$$.out |
            grep '^summary')
        awk -v p="$platform" -v d="$database_case" -v a="$a" -v b="$b" -v ka="$ka" -v kb="$kb" \
            'BEGIN { printf "| %s | %s | %.1f | %.1f | %.2f | %.1f | %.1f | %.2f |\n",
                     p, d, a, b, a / b, ka / 1024, kb / 1024, ka / kb }'
        step_lines+=("| $platform | $database_case | $(grep '^steps' /tmp/startup-$$.out |
            cut -d' ' -f2- | sed 's/ / | /g; s/[a-z-]*=//g') |")
    done
done
rm -f /tmp/startup-$$.out
echo
echo "Garvex's steps, median ms from the start of the process:"
echo
echo "| platform | database | application | fonts | services | main window | splash and form load | shown |"
echo "|---|---|---:|---:|---:|---:|---:|---:|"
printf '%s\n' "${step_lines[@]}"
