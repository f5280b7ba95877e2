#!/usr/bin/env bash
# Runs a plug-in validator as a fresh user session would, without touching the real user's data:
# HOME and the XDG folders point into a private temporary folder, the product's data (the asset
# archive and the factory presets) is installed there where the plug-in looks for it, nothing of
# the caller's environment passes but PATH, and with --display the program gets a private virtual
# X display (Xvfb) of its own. The exit status is the program's; the temporary folder and the X
# server are removed afterwards.
#
# usage: run-isolated.sh [--display] [--data ASSET-ARCHIVE FACTORY-PRESETS-FOLDER] -- PROGRAM [ARGS...]
set -euo pipefail

display=0
archive=""
presets=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --display) display=1; shift ;;
        --data) archive="$2"; presets="$3"; shift 3 ;;
        --) shift; break ;;
        *) echo "run-isolated.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
[[ $# -gt 0 ]] || { echo "usage: run-isolated.sh [--display] [--data ARCHIVE PRESETS] -- PROGRAM [ARGS...]" >&2; exit 2; }

root="$(mktemp -d "${TMPDIR:-/tmp}/tovi-validation.XXXXXX")"
server=""
cleanup() {
    if [[ -n "$server" ]]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$root"
}
trap cleanup EXIT

mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/state" "$root/runtime" "$root/machine-data"
chmod 700 "$root/runtime"

if [[ -n "$archive" ]]; then
    product="$root/machine-data/Hollbrink/Tovi"
    mkdir -p "$product/appdata"
    cp "$archive" "$product/appdata/Assets.hba"
    cp -R "$presets" "$product/Factory Presets"
fi

# JUCE takes an empty DISPLAY for ":0", which may be someone else's server: "none" is no display.
display_name="none"
if ((display)); then
    # Xvfb picks a free display number and writes it to the file; wait for it (or for Xvfb to
    # give up), with a bound only a broken Xvfb reaches.
    : >"$root/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$root/display" 2>"$root/xvfb.log" &
    server=$!
    for ((i = 0; i < 1200; ++i)); do
        [[ "$(cat "$root/display")" == *[0-9]* ]] && break
        kill -0 "$server" 2>/dev/null || break
        sleep 0.05
    done
    number="$(tr -dc '0-9' <"$root/display")"
    if [[ -z "$number" ]]; then
        echo "run-isolated.sh: Xvfb did not start:" >&2
        cat "$root/xvfb.log" >&2
        exit 1
    fi
    display_name=":$number"
fi

status=0
env -i PATH="$PATH" LANG=C.UTF-8 HOME="$root/home" USER="${USER:-tovi}" \
    XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache" \
    XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/runtime" XDG_DATA_DIRS="$root/machine-data" \
    DISPLAY="$display_name" \
    "$@" || status=$?
exit "$status"
