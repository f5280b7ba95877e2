#!/bin/sh
# Runs a test program with every installed Tovi.lv2 hidden from it.
#
# LV2 hosts (JUCE's hosting, lilv's tools) search the standard LV2 folders, and of two bundles
# with the same plug-in they keep the first one found, so after an install (tools/install.sh,
# or the Debian package) the installed copy would stand in for the bundle under test. When there
# is such a copy, the program runs in a private mount namespace in which an empty folder is
# mounted over each copy; the rest of the system stays as it is. Without one, it runs as is.
#
# usage: without-installed-tovi-lv2.sh EMPTY-FOLDER PROGRAM [ARGS...]
set -eu
empty="$1"
shift

copies=""
for folder in "${HOME:-/nonexistent}/.lv2" /usr/lib/lv2 /usr/local/lib/lv2 /usr/lib64/lv2 /usr/local/lib64/lv2; do
    if [ -e "$folder/Tovi.lv2/manifest.ttl" ]; then
        copies="$copies $folder/Tovi.lv2"
    fi
done

[ -n "$copies" ] || exec "$@"

mkdir -p "$empty"
userns=""
[ "$(id -u)" -eq 0 ] || userns="--map-root-user"
# shellcheck disable=SC2086
exec unshare --mount $userns -- sh -c '
    empty="$1"; copies="$2"; shift 2
    for copy in $copies; do mount --bind "$empty" "$copy"; done
    exec "$@"' sh "$empty" "$copies" "$@"
