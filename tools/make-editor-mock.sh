#!/usr/bin/env bash
# Composes a still of the whole editor at double resolution (1200 x 670) from
# the rendered editor images, placed where the editor and its widgets draw
# them, with sample values: knobs turned, pan thumb and level rings, lamps of
# the correlation meter, a preset name. For judging the artwork as a whole;
# the plug-in does not use it.
#
# usage: tools/make-editor-mock.sh [--alt] [--browser|--save-panel] [--font-dir DIR] RENDERDIR OUT.png
#   --alt         the other states: pan lock off, mono held, left preset arrow
#                 disabled, right arrow pressed, zoom button pressed, pan right
#   --browser     the preset browser open over the editor (nine-piece frame,
#                 header buttons, captions, rows with delete buttons)
#   --save-panel  the browser with its save panel open
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FONT_DIR="${TOVI_OVERPASS_DIR:-$ROOT/assets/fonts/node_modules/@expo-google-fonts/overpass}"
ROBOTO="${TOVI_ROBOTO_FILE:-/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf}"
ALT=0 BROWSER=0
while [ $# -gt 0 ]; do
    case "$1" in
        --alt) ALT=1; shift ;;
        --browser) BROWSER=1; shift ;;
        --save-panel) BROWSER=2; shift ;;
        --font-dir) FONT_DIR="$2"; shift 2 ;;
        *) break ;;
    esac
done
[ $# -eq 2 ] || { echo "usage: $0 [--alt] [--browser|--save-panel] [--font-dir DIR] RENDERDIR OUT.png" >&2; exit 1; }
ED="$1/editor" BR="$1/browser" OUT="$2"

# shellcheck source=tools/artwork-fonts.sh
. "$ROOT/tools/artwork-fonts.sh"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/tovi-mock.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
artwork_fonts_setup "$WORK" "$FONT_DIR" "$ROBOTO"
[ -d "$ED" ] || artwork_die "no rendered editor images in $ED (run tools/render-artwork.sh first)"

img() {  # name x y [w h [transform]]; a name "browser/x.png" is a browser image
    local f="$ED/$1"; case "$1" in browser/*) f="$BR/${1#browser/}" ;; esac
    [ -f "$f" ] || artwork_die "missing $f"
    local size=""; [ $# -ge 5 ] && size=" width=\"$4\" height=\"$5\""
    local tr=""; [ $# -ge 6 ] && tr=" transform=\"$6\""
    if [ -z "$size" ]; then
        size=" width=\"$(od -An -tu1 -j16 -N4 "$f" | awk '{print $1*16777216+$2*65536+$3*256+$4}')\""
        size="$size height=\"$(od -An -tu1 -j20 -N4 "$f" | awk '{print $1*16777216+$2*65536+$3*256+$4}')\""
    fi
    echo "<image x=\"$2\" y=\"$3\"$size$tr preserveAspectRatio=\"none\" href=\"data:image/png;base64,$(base64 -w0 "$f")\"/>"
}

if [ $ALT -eq 0 ]; then
    PAN=0.35 LEFT_DB=-18 RIGHT_DB=-31 SIZE=0.3 ROLLOFF=0.65 CROSS=0.5 CORR=0.6
    TOGGLE=toggle_btn_on.png MONO=btn_stereo_up.png
    LARROW=btn_presets_left.png RARROW=btn_presets_right.png ZOOM=windowzoom.png
    PRESET="Default" PRESET_COLOUR="#c8c1b9"
else
    PAN=0.82 LEFT_DB=-40 RIGHT_DB=-3 SIZE=1 ROLLOFF=0 CROSS=0.8 CORR=-0.45
    TOGGLE=toggle_btn_off.png MONO=btn_stereo_down.png
    LARROW=btn_presets_left_hover.png RARROW=btn_presets_right_active.png ZOOM=windowzoom_mdown.png
    PRESET="Imported Guitar Bus" PRESET_COLOUR="#bf361c"
fi

# Level rings and read-outs of the pan knob (300 x 300 points at (150, 29)),
# lamps of the correlation meter, all in image pixels (points x 2).
DYN="$(awk -v v="$PAN" -v ldb="$LEFT_DB" -v rdb="$RIGHT_DB" -v corr="$CORR" 'function clamp(x){return x<0?0:(x>1?1:x)}
function arc(r, a0, a1, col, op,   x0,y0,x1,y1,large){
    x0=600+r*sin(a0); y0=358-r*cos(a0); x1=600+r*sin(a1); y1=358-r*cos(a1)
    large=(a1-a0>3.14159265)?1:0
    printf "<path d=\"M%.2f,%.2f A%d,%d 0 %d 1 %.2f,%.2f\" fill=\"none\" stroke=\"%s\" stroke-opacity=\"%.3f\" stroke-width=\"4\"/>\n", x0,y0,r,r,large,x1,y1,col,op }
function ring(i, db, alpha, a0, a1,   low,rng,p,r,g,b,a,on){
    split("-75.0 -57.133926 -39.378223 -25.753792 -14.267853 -4.148552", low, " ")
    split("17.856075 17.745705 13.614431 11.475939 10.109301 4.638552", rng, " ")
    p=clamp((db-low[i+1])/rng[i+1])
    if (i==5) { r=191; g=54; b=28 } else { r=214; g=156; b=85 }
    a=(69 + (255-69)*p)/255*alpha
    arc(2*(150-((5-i)*14+42)), a0, a1, sprintf("#%02x%02x%02x", r*p, g*p, b*p), a) }
BEGIN {
    R=2.0420351; ap=R*(2*v-1); if (ap<0) ap=-ap
    la=1; ra=1
    if (v<0.499) ra=(v*2*0.6+0.4)^2
    if (v>0.501) la=((1-(v-0.5)*2)*0.6+0.4)^2
    for (i=0;i<6;i++) { ring(i, ldb, la, -2.450442, -ap); ring(i, rdb, ra, ap, 2.450442) }
    # thumb: 40 px image at radius 280 px about (600, 358)
    t=R*(2*v-1); printf "THUMB %.2f %.2f\n", 600+280*sin(t)-20, 358-280*cos(t)-20
    lt=(v<0.5)?sprintf("%d", (1-2*v)*100+0.5):"0"; rt=(v>0.5)?sprintf("%d",(v-0.5)*200+0.5):"0"
    printf "<g font-family=\"Roboto\" font-size=\"26\" fill=\"#c8c1b9\" fill-opacity=\"0.62\" text-anchor=\"middle\"><text x=\"368\" y=\"589\">%s</text><text x=\"832\" y=\"589\">%s</text></g>\n", lt, rt
    # correlation lamps, meter at (506, 210) points
    k=int((corr*0.5+0.5)*16+0.5)
    for (i=0;i<17;i++) {
        x=1012+16+6*i; on=0
        if (corr>0 && i>=9) on=(i<16)?(k>=i):(k>15)
        if (corr<0 && i<=7) on=(i<7)?(k<i+1):(k<8)
        if (i==8) { col="#787a76"; op=1 }
        else if (on) { col=(i<8)?"#bf361c":"#84ff92"; op=(i<8)?125/255:97/255 }
        else { col="#7a7570"; op=171/255 }
        printf "<rect x=\"%d\" y=\"478\" width=\"4\" height=\"14\" fill=\"%s\" fill-opacity=\"%.3f\"/>\n", x, col, op
    }
    len=50*corr*0.5; if (len<0) len=-len; if (len>1) len=1
    if (corr>0) printf "<rect x=\"1078\" y=\"478\" width=\"%.2f\" height=\"14\" fill=\"#84ff92\" fill-opacity=\"0.38\"/>\n", 2*len
    if (corr<0) printf "<rect x=\"%.2f\" y=\"478\" width=\"%.2f\" height=\"14\" fill=\"#bf361c\" fill-opacity=\"0.49\"/>\n", 1078-2*len, 2*len
}')"
THUMB_XY="$(echo "$DYN" | sed -n 's/^THUMB //p')"
DYN="$(echo "$DYN" | grep -v '^THUMB ')"
angle() { awk -v v="$1" 'BEGIN { printf "%.3f", 270*v-135 }'; }


# The preset browser, in points of the 322 x 325 view at (278, 5), drawn at
# scale 2: images at half their pixel size, as the program draws them.
browser_overlay() {
    local W=322 H=325 i y
    echo '<rect width="1200" height="670" fill="#000" fill-opacity="0.6"/>'
    echo '<g transform="translate(556,10) scale(2)">'
    img browser/frame_top_left.png 0 0 16 16
    img browser/frame_top.png 16 0 $((W - 32)) 16
    img browser/frame_top_right.png $((W - 16)) 0 16 16
    img browser/frame_left.png 0 16 16 $((H - 32))
    img browser/frame_centre.png 16 16 $((W - 32)) $((H - 32))
    img browser/frame_right.png $((W - 16)) 16 16 $((H - 32))
    img browser/frame_bottom_left.png 0 $((H - 16)) 16 16
    img browser/frame_bottom.png 16 $((H - 16)) $((W - 32)) 16
    img browser/frame_bottom_right.png $((W - 16)) $((H - 16)) 16 16
    echo "<path d=\"M12,52 V14 Q12,12 14,12 H$((W - 14)) Q$((W - 12)),12 $((W - 12)),14 V52 Z\" fill=\"#141414\"/>"
    img browser/caption_category.png 19 60 41 7
    img browser/caption_preset.png 152 60 30 7
    echo '<rect x="19" y="71" width="126" height="234" fill="#2b2b2b"/><rect x="152" y="71" width="150" height="234" fill="#2b2b2b"/>'
    # header: Save, Save as..., Load..., Export... in the panel at (23, 20)
    img browser/btn_header_save_disabled.png 23 20 53 24
    img browser/btn_header_saveas_normal.png 84 20 72 24
    img browser/btn_load_normal.png 164 20 60 24
    img browser/btn_export_down.png 232 20 68 24
    echo '<g font-family="Overpass" font-weight="600" font-size="10.5" fill="#fff">'
    i=0
    for name in General Bass Drums Guitars Keys Vocals "User Presets"; do
        y=$((71 + 24 * i))
        [ "$name" = "User Presets" ] && echo "<rect x=\"19\" y=\"$y\" width=\"116\" height=\"24\" fill=\"#555\"/>"
        echo "<text x=\"24\" y=\"$((y + 16))\">$name</text>"
        i=$((i + 1))
    done
    i=0
    for name in "Wide Pad" "Close Mic" "Default" "Far Left Shaker" "Gentle Drift"; do
        y=$((71 + 24 * i))
        [ "$name" = "Default" ] && echo "<rect x=\"152\" y=\"$y\" width=\"140\" height=\"24\" fill=\"#555\"/>"
        echo "<text x=\"157\" y=\"$((y + 16))\">$name</text>"
        if [ $i -eq 1 ]; then img browser/trash_down.png 273 $((y + 3)) 18 18; else img browser/trash_normal.png 273 $((y + 3)) 18 18; fi
        i=$((i + 1))
    done
    echo '</g>'
    echo '<rect x="296" y="71" width="4" height="232" rx="2" fill="#4e4e4e"/><rect x="296" y="71" width="4" height="120" rx="2" fill="#ccc"/>'
    if [ "$BROWSER" -eq 2 ]; then
        # save panel at (13, 13), 296 x 299: box, name field, caption, buttons
        echo '<g transform="translate(13,13)"><rect width="296" height="299" fill="#000" fill-opacity="0.667"/>'
        echo '<rect x="41" y="121.5" width="214" height="78" rx="4" fill="#333"/><rect x="48" y="140" width="200" height="24" rx="4" fill="#eee"/>'
        echo '<text x="52" y="157" font-family="Overpass" font-size="14.5" fill="#3d3d3d">Gentle Drift</text>'
        img browser/caption_preset_name.png 48 129 53 7
        img browser/btn_cancel_normal.png 136 168 48 24
        img browser/btn_overwrite_normal.png 192 168 56 24
        echo '</g>'
    fi
    echo '</g>'
}
{
    echo '<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="670" viewBox="0 0 1200 670">'
    echo '<rect width="1200" height="670" fill="#1a262a"/>'
    # background painter
    img background.png 0 0 1200 670
    img preset_background.png 844 0
    img tovi_logo.png 30 30
    img hollbr_logo.png 32 100 80 16
    echo '<text x="232" y="117" text-anchor="end" font-family="Roboto" font-size="21" fill="#c8c1b9">v1.0.2</text>'
    img brovett.png 324 83
    # background elements: knob scales and captions, meter face and caption, switch caption
    img knob_marks.png 53 181;   img size_lbl.png 78 341
    img knob_marks.png 1007 181; img rolloff_lbl.png 1022 341
    img knob_marks.png 53 417;   img crossover_lbl.png 58 577
    img radar.png 1013 421;      img corr_lbl.png 998 577
    img panlock_lbl.png 1000 100
    # widgets
    echo "$DYN"
    img sliderthumb.png "${THUMB_XY% *}" "${THUMB_XY#* }"
    img knob.png 64 192 128 128 "rotate($(angle "$SIZE") 128 256)"
    img knob.png 1018 192 128 128 "rotate($(angle "$ROLLOFF") 1082 256)"
    img knob.png 64 428 128 128 "rotate($(angle "$CROSS") 128 492)"
    img "$TOGGLE" 1122 92
    img "$MONO" 532 539
    img "$LARROW" 864 0
    img "$RARROW" 1124 0
    echo "<text x=\"1022\" y=\"37\" text-anchor=\"middle\" font-family=\"Overpass\" font-size=\"25\" fill=\"$PRESET_COLOUR\">$PRESET</text>"
    img "$ZOOM" 28 132
    [ "$BROWSER" -eq 0 ] || browser_overlay
    echo '</svg>'
} > "$WORK/mock.svg"

mkdir -p "$(dirname "$OUT")"
rsvg-convert --format=png --output="$OUT" "$WORK/mock.svg" || artwork_die "rsvg-convert failed on the mock"
echo "make-editor-mock: $OUT"
