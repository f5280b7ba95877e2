#!/usr/bin/env bash
# Lays every rendered editor image and preset browser image out on one sheet:
# mid-grey ground, each image at its pixel size inside a faint outline of its
# bounds, its file name beneath.
#
# usage: tools/make-contact-sheet.sh [--font-dir DIR] RENDERDIR OUT.png
#   RENDERDIR is the OUTDIR of tools/render-artwork.sh (editor/ and browser/).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FONT_DIR="${TOVI_OVERPASS_DIR:-$ROOT/assets/fonts/node_modules/@expo-google-fonts/overpass}"
ROBOTO="${TOVI_ROBOTO_FILE:-/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf}"
if [ "${1:-}" = "--font-dir" ]; then FONT_DIR="$2"; shift 2; fi
[ $# -eq 2 ] || { echo "usage: $0 [--font-dir DIR] RENDERDIR OUT.png" >&2; exit 1; }
RENDER="$1" OUT="$2"

# shellcheck source=tools/artwork-fonts.sh
. "$ROOT/tools/artwork-fonts.sh"
command -v base64 >/dev/null 2>&1 || artwork_die "'base64' not found"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/tovi-sheet.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
artwork_fonts_setup "$WORK" "$FONT_DIR" "$ROBOTO"

SHEET_W=1480 PAD=28 GAP=28 LABEL=26
BODY="$WORK/body.svg"
: > "$BODY"
y=$PAD

section() {  # title subdir manifest
    local title="$1" dir="$RENDER/$2" manifest="$3" name w h x=$PAD rowH=0 cellW png
    [ -d "$dir" ] || artwork_die "no rendered images in $dir (run tools/render-artwork.sh first)"
    printf '<text x="%d" y="%d" class="title">%s</text>\n' "$PAD" "$((y + 22))" "$title" >> "$BODY"
    y=$((y + 44))
    while read -r name w h _; do
        case "$name" in ''|'#'*) continue ;; esac
        png="$dir/$name"
        [ -f "$png" ] || artwork_die "missing rendered image $png"
        cellW=$(( w > 196 ? w : 196 ))
        if [ $((x + cellW)) -gt $((SHEET_W - PAD)) ]; then
            x=$PAD; y=$((y + rowH + LABEL + GAP)); rowH=0
        fi
        {
            printf '<rect x="%s" y="%s" width="%d" height="%d" class="bounds"/>\n' \
                "$((x + (cellW - w) / 2)).5" "$((y))".5 "$((w - 1))" "$((h - 1))"
            printf '<image x="%d" y="%d" width="%d" height="%d" href="data:image/png;base64,%s"/>\n' \
                "$((x + (cellW - w) / 2))" "$y" "$w" "$h" "$(base64 -w0 "$png")"
            printf '<text x="%d" y="%d" class="name">%s  (%dx%d)</text>\n' \
                "$((x + cellW / 2))" "$((y + h + 18))" "$name" "$w" "$h"
        } >> "$BODY"
        x=$((x + cellW + GAP))
        rowH=$(( h > rowH ? h : rowH ))
    done < "$manifest"
    y=$((y + rowH + LABEL + GAP + 12))
}

section "Editor images (asset archive)" editor "$ROOT/assets/editor/manifest.txt"
section "Preset browser images (program resources)" browser "$ROOT/presets/resources/manifest.txt"

H=$((y + PAD))
{
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' "$SHEET_W" "$H" "$SHEET_W" "$H"
    cat <<'STYLE'
<style>
  .title  { font-family: Overpass; font-weight: 600; font-size: 20px; fill: #1c1c1c; }
  .name   { font-family: Roboto; font-size: 11.5px; fill: #161616; text-anchor: middle; }
  .bounds { fill: none; stroke: #000; stroke-opacity: 0.22; stroke-width: 1; stroke-dasharray: 3 3; }
</style>
STYLE
    printf '<rect width="%d" height="%d" fill="#808080"/>\n' "$SHEET_W" "$H"
    cat "$BODY"
    echo '</svg>'
} > "$WORK/sheet.svg"

mkdir -p "$(dirname "$OUT")"
rsvg-convert --format=png --output="$OUT" "$WORK/sheet.svg" || artwork_die "rsvg-convert failed on the sheet"
echo "make-contact-sheet: $OUT (${SHEET_W} x ${H})"
