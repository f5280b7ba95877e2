#!/usr/bin/env bash
# Renders the Tovi artwork: every SVG of assets/editor/ to OUTDIR/editor/<name>.png
# and every SVG of presets/resources/ to OUTDIR/browser/<name>.png, at the pixel
# sizes listed in the two manifest.txt files.
#
# usage: tools/render-artwork.sh [--font-dir DIR] [--roboto FILE] OUTDIR
#
#   --font-dir DIR  the installed @expo-google-fonts/overpass package
#                   (default: $TOVI_OVERPASS_DIR, else
#                    assets/fonts/node_modules/@expo-google-fonts/overpass;
#                    install it with: npm ci --prefix assets/fonts)
#   --roboto FILE   Roboto Regular (default: $TOVI_ROBOTO_FILE, else Debian's
#                   fonts-roboto-unhinted file)
#
# Text in the SVGs is real <text> set in Overpass. To keep renders identical on
# every machine, rsvg-convert sees a private fontconfig that holds exactly the
# two checksummed Overpass faces and Roboto Regular, and nothing else; the script
# stops if those faces cannot be verified or are not what fontconfig resolves.
set -euo pipefail

die() { echo "render-artwork: error: $*" >&2; exit 1; }

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FONT_DIR="${TOVI_OVERPASS_DIR:-$ROOT/assets/fonts/node_modules/@expo-google-fonts/overpass}"
ROBOTO="${TOVI_ROBOTO_FILE:-/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf}"
OUTDIR=""

while [ $# -gt 0 ]; do
    case "$1" in
        --font-dir) [ $# -ge 2 ] || die "--font-dir needs a value"; FONT_DIR="$2"; shift 2 ;;
        --roboto)   [ $# -ge 2 ] || die "--roboto needs a value"; ROBOTO="$2"; shift 2 ;;
        -h|--help)  sed -n '2,18s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
        -*)         die "unknown option $1" ;;
        *)          [ -z "$OUTDIR" ] || die "only one OUTDIR expected"; OUTDIR="$1"; shift ;;
    esac
done
[ -n "$OUTDIR" ] || die "usage: $0 [--font-dir DIR] [--roboto FILE] OUTDIR"

command -v od >/dev/null 2>&1 || die "'od' not found"
# shellcheck source=tools/artwork-fonts.sh
. "$ROOT/tools/artwork-fonts.sh"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/tovi-artwork.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
artwork_fonts_setup "$WORK" "$FONT_DIR" "$ROBOTO"

# --- rendering -----------------------------------------------------------------
png_size() {  # prints "width height" from the IHDR chunk, or fails
    local b
    b="$(od -An -tu1 -N24 -v "$1" | tr -s ' \n' ' ')"
    # shellcheck disable=SC2086
    set -- $b
    [ $# -eq 24 ] || return 1
    [ "$1 $2 $3 $4 $5 $6 $7 $8" = "137 80 78 71 13 10 26 10" ] || return 1
    [ "${13}${14}${15}${16}" = "73726882" ] || return 1   # "IHDR"
    echo "$(( (${17} << 24) | (${18} << 16) | (${19} << 8) | ${20} )) $(( (${21} << 24) | (${22} << 16) | (${23} << 8) | ${24} ))"
}

svg_size() {  # prints the root element's "width height" (plain numbers or px)
    tr '\n\r\t' '   ' < "$1" | sed -n 's/^.*<svg\([^>]*\)>.*$/\1/p' | head -n1 |
        sed -n 's/.*[[:space:]]width="\([0-9.]*\)\(px\)\{0,1\}".*[[:space:]]height="\([0-9.]*\)\(px\)\{0,1\}".*/\1 \3/p'
}

render_set() {  # srcdir outdir
    local src="$1" out="$2" name w h extra svg got declared n=0
    [ -f "$src/manifest.txt" ] || die "missing $src/manifest.txt"
    mkdir -p "$out"
    declare -A listed=()
    while read -r name w h extra; do
        case "$name" in ''|'#'*) continue ;; esac
        if [ -n "${extra:-}" ] || ! [[ "$w" =~ ^[0-9]+$ && "$h" =~ ^[0-9]+$ ]]; then
            die "$src/manifest.txt: bad line '$name $w $h ${extra:-}'"
        fi
        [[ "$name" == *.png ]] || die "$src/manifest.txt: '$name' is not a .png name"
        svg="$src/${name%.png}.svg"
        [ -f "$svg" ] || die "no source $svg for $name"
        declared="$(svg_size "$svg")"
        [ "$declared" = "$w $h" ] || die "$svg declares '${declared:-no size}', manifest says $w x $h"
        rsvg-convert --format=png --width="$w" --height="$h" --output="$out/$name" "$svg" \
            || die "rsvg-convert failed on $svg"
        got="$(png_size "$out/$name")" || die "$out/$name is not a PNG"
        [ "$got" = "$w $h" ] || die "$out/$name is ${got/ / x }, manifest says $w x $h"
        listed["${name%.png}"]=1
        n=$((n + 1))
    done < "$src/manifest.txt"
    for svg in "$src"/*.svg; do
        [ -e "$svg" ] || continue
        name="$(basename "$svg" .svg)"
        [ -n "${listed[$name]:-}" ] || die "$svg is not listed in $src/manifest.txt"
    done
    echo "render-artwork: $n images -> $out"
}

mkdir -p "$OUTDIR"
render_set "$ROOT/assets/editor"      "$OUTDIR/editor"
render_set "$ROOT/presets/resources" "$OUTDIR/browser"
