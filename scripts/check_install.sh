#!/usr/bin/env bash
# Checks Garvex's installation and Debian package, made from the build in build/, without
# changing the machine's installed programs: everything goes to a temporary folder.
#  1. "cmake --install" into a temporary prefix puts every file where it belongs and nothing
#     else; the desktop entry and the AppStream metadata pass their validators; the icons have
#     their sizes.
#  2. The installed program prints --version and --help without a display; started with its
#     program folder read-only it creates its database in XDG_DATA_HOME, never beside itself;
#     a data folder that cannot be made is named and nothing is created.
#  3. The Debian package (scripts/package.sh): its control fields, its files (dpkg -x into a
#     temporary root) and lintian without errors.
# Prints one line per check and "N passed, N failed" at the end; fails when a check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/packages.sh desktop-file-utils appstream lintian dpkg-dev file

id=org.garvex.Garvex
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
work=$(mktemp -d)
mkdir -m 700 "$work/runtime"
running=()
cleanup() {
    local pid
    for pid in "${running[@]}"; do kill "$pid" 2>/dev/null || true; done
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
# check DESCRIPTION COMMAND...: runs the command; its output is shown only when it fails.
check() {
    local what=$1 out
    shift
    if out=$("$@" 2>&1); then
        passed=$((passed + 1))
        echo "PASS   : $what"
    else
        failed=$((failed + 1))
        echo "FAIL!  : $what"
        [[ -z $out ]] || sed 's/^/         /' <<<"$out"
    fi
}

# The files an installation holds, below its prefix.
expected_files() {
    local size
    {
        echo bin/garvex
        echo share/garvex/jqmhelp.hlp
        echo share/garvex/cartype.sql
        echo "share/applications/$id.desktop"
        for size in 16 32 48 64 128 256; do
            echo "share/icons/hicolor/${size}x${size}/apps/$id.png"
        done
        echo "share/icons/hicolor/scalable/apps/$id.svg"
        echo "share/metainfo/$id.metainfo.xml"
        echo share/man/man1/garvex.1.gz
        echo share/doc/garvex/copyright
        echo share/doc/garvex/changelog.gz
    } | sort
}
files_are_in_place() {
    diff -u <(expected_files) <(cd "$1" && find . ! -type d | sed 's|^\./||' | sort)
}
icons_have_their_sizes() {
    local size
    for size in 16 32 48 64 128 256; do
        file "$1/share/icons/hicolor/${size}x${size}/apps/$id.png" |
            grep -q "PNG image data, $size x $size," || { echo "not $size px"; return 1; }
    done
}
versions_agree() {
    zcat "$1/share/doc/garvex/changelog.gz" | head -1 | grep -q "^garvex ($version)" &&
        grep -q "<release version=\"$version\"" "$1/share/metainfo/$id.metainfo.xml" &&
        zcat "$1/share/man/man1/garvex.1.gz" | grep -q "\"garvex $version\""
}
without_display() {
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@"
}
answers() { # answers EXPECTED-START COMMAND...
    local expected=$1 out
    shift
    out=$("$@") && [[ $out == "$expected"* ]] || { echo "printed: $out"; return 1; }
}

# waits up to 30 s for a file to appear (and to hold something).
appears() {
    local _
    for _ in $(seq 1 120); do
        [[ -s $1 ]] && return 0
        sleep 0.25
    done
    echo "$1 did not appear"
    return 1
}

# Starts the program in the background with a home, data and config folder of its own.
start_program() { # start_program PROGRAM DATA-HOME LOG
    HOME=$work/home XDG_DATA_HOME=$2 XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime \
        QT_QPA_PLATFORM=offscreen "$1" >"$3" 2>&1 &
    running+=($!)
}
stop_program() {
    kill "${running[-1]}" 2>/dev/null || true
    wait "${running[-1]}" 2>/dev/null || true
    unset 'running[-1]'
}

is_database() {
    [[ $(head -c 15 "$1") == "SQLite format 3" ]]
}

database_made_in_user_data() { # the program in PREFIX, read-only, makes its database in XDG_DATA_HOME
    local prefix=$1 data=$work/data-$RANDOM
    chmod a-w "$prefix/bin"
    start_program "$prefix/bin/garvex" "$data" "$work/run.log"
    appears "$data/Garvex/Cartype.mdb"
    local made=$?
    stop_program
    chmod u+w "$prefix/bin"
    [[ $made -eq 0 ]] && is_database "$data/Garvex/Cartype.mdb" &&
        [[ ! -e $prefix/bin/Cartype.mdb ]] || { cat "$work/run.log"; return 1; }
}

unmakeable_data_folder_is_named() {
    local prefix=$1 blocker=$work/blocker
    echo "a file where the data folder should be" >"$blocker"
    start_program "$prefix/bin/garvex" "$blocker/data" "$work/refused.log"
    local _ named=1
    for _ in $(seq 1 120); do
        grep -q "data folder cannot be created:" "$work/refused.log" &&
            grep -q "$blocker/data/Garvex" "$work/refused.log" && { named=0; break; }
        sleep 0.25
    done
    stop_program
    [[ $named -eq 0 && -f $blocker && ! -e $prefix/bin/Cartype.mdb ]] ||
        { cat "$work/refused.log"; return 1; }
}

echo "--- install into a temporary prefix"
prefix=$work/prefix/usr
cmake --install build --prefix "$prefix" >/dev/null
check "every installed file is in place, nothing else" files_are_in_place "$prefix"
check "the icons have their sizes" icons_have_their_sizes "$prefix"
check "desktop-file-validate" desktop-file-validate "$prefix/share/applications/$id.desktop"
check "appstreamcli validate --no-net" \
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
check "changelog, metainfo and manual page carry version $version" versions_agree "$prefix"
check "--version without a display" answers "garvex $version" without_display "$prefix/bin/garvex" --version
check "--help without a display" answers "Usage: garvex [options]" without_display "$prefix/bin/garvex" --help
check "a read-only installed program makes its database in XDG_DATA_HOME" \
    database_made_in_user_data "$prefix"
check "a data folder that cannot be made is named; nothing is made" \
    unmakeable_data_folder_is_named "$prefix"

echo "--- the Debian package"
deb=$(scripts/package.sh | tail -1)
check "the package is named garvex_${version}_amd64.deb" \
    test "$(basename "$deb")" = "garvex_${version}_$(dpkg --print-architecture).deb"
control_fields_are_right() {
    [[ $(dpkg-deb -f "$deb" Section) == misc && $(dpkg-deb -f "$deb" Priority) == optional ]] ||
        return 1
    local depends needed
    depends=$(dpkg-deb -f "$deb" Depends)
    for needed in libqt6widgets6 libqt6sql6 libqt6sql6-sqlite libqt6printsupport6 libc6 \
        fonts-liberation fonts-arphic-uming fonts-dejavu-core; do
        grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || { echo "Depends lacks $needed: $depends"; return 1; }
    done
}
check "control: section, priority, depends from dpkg-shlibdeps and the run-time packages" \
    control_fields_are_right
root=$work/root
dpkg -x "$deb" "$root"
check "the package holds the installation's files below /usr" files_are_in_place "$root/usr"
check "the packaged program is stripped" bash -c "file '$root/usr/bin/garvex' | grep -q ', stripped'"
check "the packaged program starts from the unpacked root" database_made_in_user_data "$root/usr"
lintian_finds_no_error() {
    # Errors fail; warnings and notes are shown (lintian says when it runs as root: harmless).
    lintian --fail-on error --display-info "$deb" 2>&1 | grep -v 'running with root privileges'
    return "${PIPESTATUS[0]}"
}
check "lintian reports no errors" lintian_finds_no_error

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
