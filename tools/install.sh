#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Tovi (Release), installs it, and renders the demo with
# the installed command-line host. Run as root or with sudo.
#   PREFIX=/usr/local   where to install (the VST3 bundle goes to $PREFIX/lib/vst3)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prefix="${PREFIX:-/usr/local}"
build="$here/build-release"

"$here/tools/setup.sh"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DTOVI_BUILD_TESTS=OFF -DTOVI_BUILD_BENCHMARKS=OFF
cmake --build "$build"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
    as_root=(sudo)
fi
"${as_root[@]}" cmake --install "$build"

mkdir -p "$here/out"
"$prefix/bin/tovi-render" --plugin "$prefix/lib/vst3/Tovi.vst3" -o "$here/out/tovi-demo.wav"
echo "The demo is in $here/out/tovi-demo.wav: a plucked melody swept from left to right."
