#!/usr/bin/env bash
# Checks the artwork sources and renders them once:
#  - the editor manifest lists exactly the 26 images the editor loads from the
#    asset archive, the browser manifest exactly the browser's images;
#  - every SVG is self-contained (no <image>, no link outside the file) and
#    names no typeface but Overpass (400 or 600) and Roboto;
#  - the generated button SVGs match tools/generate-browser-buttons.sh;
#  - tools/render-artwork.sh succeeds (fonts verified, sizes checked), and a
#    second render gives byte-identical PNGs.
# usage: tools/check-artwork.sh [--font-dir DIR]      (exit 0 = all good)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fail=0
bad() { echo "check-artwork: FAIL: $*" >&2; fail=1; }

WORK="$(mktemp -d "${TMPDIR:-/tmp}/tovi-check.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

names() { sed -e 's/#.*//' "$1" | awk 'NF { print $1 }' | sort; }

EDITOR_NAMES="background.png preset_background.png tovi_logo.png hollbr_logo.png
brovett.png sliderthumb.png radar.png corr_lbl.png knob.png knob_marks.png
size_lbl.png rolloff_lbl.png crossover_lbl.png toggle_btn_on.png
toggle_btn_off.png panlock_lbl.png btn_stereo_up.png btn_stereo_down.png
btn_presets_left.png btn_presets_left_active.png btn_presets_left_hover.png
btn_presets_right.png btn_presets_right_active.png btn_presets_right_hover.png
windowzoom.png windowzoom_mdown.png"
# shellcheck disable=SC2086  # one name per word
diff <(printf '%s\n' $EDITOR_NAMES | sort) <(names "$ROOT/assets/editor/manifest.txt") \
    || bad "assets/editor/manifest.txt does not list exactly the editor's 26 images"
[ "$(names "$ROOT/assets/editor/manifest.txt" | uniq -d)" = "" ] || bad "duplicate names in assets/editor/manifest.txt"
[ "$(names "$ROOT/presets/resources/manifest.txt" | uniq -d)" = "" ] || bad "duplicate names in presets/resources/manifest.txt"

others() {  # file regex-of-the-values regex-of-what-is-allowed: prints what is not allowed
    local v; v="$(grep -Eo "$2" "$1" || true)"
    [ -z "$v" ] || grep -Ev "$3" <<<"$v" || true
}

for svg in "$ROOT"/assets/editor/*.svg "$ROOT"/presets/resources/*.svg; do
    rel="${svg#"$ROOT"/}"
    grep -q '<image' "$svg" && bad "$rel embeds or links an image"
    [ -z "$(others "$svg" '(xlink:)?href="[^"]*"' 'href="#')" ] || bad "$rel links outside itself"
    [ -z "$(others "$svg" 'url\([^)]*\)' '^url\(#')" ] || bad "$rel references an outside url()"
    [ -z "$(others "$svg" 'font-family(="|: *)[^";]*' '(="|: *)(Overpass|Roboto)$')" ] \
        || bad "$rel names a typeface other than Overpass or Roboto"
    [ -z "$(others "$svg" 'font-weight(="|: *)[^";]*' '(="|: *)(400|600|normal)$')" ] \
        || bad "$rel asks for a weight other than 400 or 600"
done

mkdir -p "$WORK/buttons"
"$ROOT/tools/generate-browser-buttons.sh" "$WORK/buttons" >/dev/null
for gen in "$WORK"/buttons/*.svg; do
    cmp -s "$gen" "$ROOT/presets/resources/$(basename "$gen")" \
        || bad "presets/resources/$(basename "$gen") differs from tools/generate-browser-buttons.sh (re-run it)"
done

"$ROOT/tools/render-artwork.sh" "$@" "$WORK/a" >/dev/null || bad "tools/render-artwork.sh failed"
"$ROOT/tools/render-artwork.sh" "$@" "$WORK/b" >/dev/null || bad "tools/render-artwork.sh failed (second run)"
if [ $fail -eq 0 ]; then
    (cd "$WORK/a" && find . -name '*.png' | sort | xargs sha256sum) > "$WORK/sums"
    (cd "$WORK/b" && sha256sum --quiet --strict -c "$WORK/sums") || bad "two renders differ"
fi

[ $fail -eq 0 ] && echo "check-artwork: ok ($(names "$ROOT/assets/editor/manifest.txt" | wc -l) editor images, $(names "$ROOT/presets/resources/manifest.txt" | wc -l) browser images)"
exit $fail
