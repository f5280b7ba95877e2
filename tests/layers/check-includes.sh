#!/usr/bin/env bash
# Checks that the plug-in's folders include one another as layers: each folder may include only
# itself and the folders below it, never one above it (or tests/, tools/, bench/).
#
#   common/, platform/   the bottom: the operating system and shared plain types
#   engine/              the sound
#   widgets/             the image-based controls (JUCE only)
#   presets/             preset files, the library and the browser
#   editor/              the editor window
#   plugin/              the processor the host talks to, and the plug-in formats
#   lv2/                 the LV2 format
#
# usage: check-includes.sh [ROOT]   (ROOT: the source tree; the checkout by default)
# Prints every include that runs upward and exits 1 when there is one.
set -euo pipefail

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"

declare -A allowed=(
    [common]="common"
    [platform]="common platform"
    [engine]="common engine"
    [widgets]="common widgets"
    [presets]="common platform engine presets"
    [editor]="common platform engine widgets presets editor"
    [plugin]="common platform engine widgets presets editor plugin"
    [lv2]="common platform engine widgets presets editor plugin lv2"
)
ours="common platform engine widgets presets editor plugin lv2 tests tools bench"

status=0
for folder in "${!allowed[@]}"; do
    [[ -d "$root/$folder" ]] || continue
    while IFS= read -r line; do
        file="${line%%:*}"
        rest="${line#*:}"
        lineNumber="${rest%%:*}"
        included="$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"${rest#*:}")"
        top="${included%%/*}"
        [[ "$included" == */* && " $ours " == *" $top "* ]] || continue
        if [[ " ${allowed[$folder]} " != *" $top "* ]]; then
            echo "${file#"$root"/}:$lineNumber: $folder/ includes \"$included\" from a layer above it"
            status=1
        fi
    done < <(grep -rn --include='*.h' --include='*.cpp' --include='*.c' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/$folder" || true)
done

exit "$status"
