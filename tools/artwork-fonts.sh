# shellcheck shell=bash
# Sourced by the artwork scripts (render-artwork.sh, make-contact-sheet.sh,
# make-editor-mock.sh): builds a private fontconfig that holds exactly the two
# checksummed Overpass faces and Roboto Regular, exports FONTCONFIG_FILE, and
# stops the calling script if any face is missing, altered or not the one
# fontconfig resolves. Nothing falls back silently to another font.
#
#   artwork_fonts_setup WORKDIR FONT_DIR ROBOTO_FILE
#
# FONT_DIR is the installed @expo-google-fonts/overpass package
# (npm ci --prefix assets/fonts); the checksums are assets/fonts/SHA256SUMS.

artwork_die() { echo "${0##*/}: error: $*" >&2; exit 1; }

artwork_fonts_setup() {
    local work="$1" fontDir="$2" roboto="$3" root tool
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    for tool in rsvg-convert fc-list fc-match sha256sum; do
        command -v "$tool" >/dev/null 2>&1 \
            || artwork_die "'$tool' not found (apt-get install librsvg2-bin fontconfig coreutils)"
    done
    local regular="$fontDir/400Regular/Overpass_400Regular.ttf"
    local semibold="$fontDir/600SemiBold/Overpass_600SemiBold.ttf"
    [ -f "$regular" ]  || artwork_die "Overpass Regular not found at $regular (run: npm ci --prefix assets/fonts)"
    [ -f "$semibold" ] || artwork_die "Overpass SemiBold not found at $semibold (run: npm ci --prefix assets/fonts)"
    [ -f "$roboto" ]   || artwork_die "Roboto Regular not found at $roboto (apt-get install fonts-roboto-unhinted)"
    (cd "$fontDir" && sha256sum --quiet --strict -c "$root/assets/fonts/SHA256SUMS") \
        || artwork_die "Overpass files in $fontDir do not match assets/fonts/SHA256SUMS"

    mkdir -p "$work/fonts" "$work/fontcache"
    cp "$regular" "$semibold" "$roboto" "$work/fonts/"
    cat > "$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$work/fonts</dir>
  <cachedir>$work/fontcache</cachedir>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>false</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintnone</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcdnone</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
CONF
    export FONTCONFIG_FILE="$work/fonts.conf"
    unset FONTCONFIG_PATH FONTCONFIG_SYSROOT || true

    local pattern file got
    for pattern in 'Overpass:weight=regular=Overpass_400Regular.ttf' \
                   'Overpass:weight=semibold=Overpass_600SemiBold.ttf' \
                   'Roboto=Roboto-Regular.ttf'; do
        file="${pattern##*=}"; pattern="${pattern%=*}"
        got="$(fc-match --format='%{file}' "$pattern" 2>/dev/null || true)"
        [ "$got" = "$work/fonts/$file" ] \
            || artwork_die "fontconfig resolves '$pattern' to '${got:-nothing}', expected $file"
    done
    [ "$(fc-list --format='%{file}\n' | sort -u | wc -l)" -eq 3 ] \
        || artwork_die "private font set is not exactly the three faces: $(fc-list --format='%{file} ')"
}
