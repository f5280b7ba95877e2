#!/usr/bin/env bash
# Installs what building Tovi needs on Debian 12, only where it is missing:
#   - Debian packages (JUCE 7.0.5 modules and CMake package, compilers, test and benchmark
#     libraries, the SVG renderer and fontconfig's tools (with which the artwork scripts give it
#     its fonts), Roboto, Node.js/npm, and for the tests that open
#     real windows the virtual X server, the file dialogue program JUCE runs on Linux and the
#     X test extension's library for clicking a hosted plug-in's window; for the LV2 plug-in its
#     headers and schemas, and for its tests lilv's and sord's command-line tools and lilv's
#     library (presets loaded as hosts load them); for the tests on a real desktop the jalv host
#     (with the Qt X11 extras its Qt front end needs to embed an X11 UI) and Qtractor (with ALSA's
#     headers, for the test-only stand-in of the ALSA sequencer it needs), a JACK server, the
#     openbox, metacity and xfwm4 window managers, a D-Bus session bus for xfwm4's settings and
#     xsettingsd, which gives the virtual display a desktop's scale as GNOME sets it; for
#     the Debian package dpkg-shlibdeps and lintian; gdb, with which a test sees which version of
#     the audio path a loaded bundle runs);
#   - the Overpass font from the npm registry, at the version pinned in assets/fonts, with the
#     checksums npm and assets/fonts/SHA256SUMS hold.
# Runs as root, or uses sudo for the package step.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    build-essential cmake ninja-build pkg-config git
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    librsvg2-bin fontconfig fonts-roboto-unhinted
    nodejs npm
    xvfb xauth zenity libxtst-dev
    lv2-dev lilv-utils sordi liblilv-dev
    jalv libqt5x11extras5 qtractor libasound2-dev jackd2 openbox metacity xfwm4 dbus-daemon xsettingsd
    dpkg-dev lintian
    gdb
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

# Node.js and npm may come from elsewhere than Debian's packages; any working npm will do.
if command -v npm >/dev/null 2>&1; then
    kept=()
    for p in "${missing[@]}"; do
        [[ "$p" == nodejs || "$p" == npm ]] || kept+=("$p")
    done
    missing=("${kept[@]}")
fi

if ((${#missing[@]} > 0)); then
    echo "Installing Debian packages: ${missing[*]}"
    sudo_cmd=()
    if [[ $(id -u) -ne 0 ]]; then
        sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

fonts="$here/assets/fonts"
if ! (cd "$fonts/node_modules/@expo-google-fonts/overpass" 2>/dev/null && sha256sum --quiet -c "$fonts/SHA256SUMS" >/dev/null 2>&1); then
    echo "Installing the Overpass font from the npm registry (pinned, checksummed)"
    npm ci --prefix "$fonts" --no-audit --no-fund --ignore-scripts
    (cd "$fonts/node_modules/@expo-google-fonts/overpass" && sha256sum --quiet -c "$fonts/SHA256SUMS")
fi
