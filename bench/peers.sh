#!/usr/bin/env bash
# Tovi.lv2 beside the stereo-placement LV2 plug-ins that Debian packages: renders the same 60 s of
# stereo noise at 48 kHz through each with lilv's lv2apply, a few times, and prints the median cost
# per stereo frame and its ratio to Tovi's. Benchmark only: the tests never run it.
#
#   bench/peers.sh                  uses the Tovi.lv2 of build/ (build it first)
#   BUILD=dir RUNS=n bench/peers.sh
#
# Installs what it needs (lilv-utils, python3 and the peers' packages) as root or with sudo.
#
# lv2apply starts a process, loads the LV2 world and then runs the plug-in one frame per call,
# reading and writing the files frame by frame. Its start-up is measured on a 1 s file and taken
# off; what remains is the plug-in's per-frame cost plus lv2apply's own per-frame work, which is
# the same for every plug-in. lv2bench (same package) runs each plug-in in blocks of 512 frames
# with its default settings and no file work: the second column. A plug-in that lv2apply cannot
# run (it needs host features lv2apply does not offer) shows only that column.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD:-$here/build}"
runs="${RUNS:-5}"
rate=48000
seconds=60

packages=(lilv-utils python3 x42-plugins calf-plugins mda-lv2 invada-studio-plugins-lv2)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}" >&2
    as_root=()
    [[ $(id -u) -ne 0 ]] && as_root=(sudo)
    "${as_root[@]}" apt-get update -q >&2
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi

tovi_bundle="$(find "$build/Tovi_artefacts" -maxdepth 3 -type d -name Tovi.lv2 -print -quit 2>/dev/null || true)"
if [[ -z "$tovi_bundle" || ! -f "$tovi_bundle/Tovi.so" ]]; then
    echo "No Tovi.lv2 in $build: build first (cmake --build build)." >&2
    exit 1
fi
export LV2_PATH="$(dirname "$tovi_bundle"):/usr/lib/lv2"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Stereo noise, different in each channel, as 32-bit float WAV (what lv2apply reads and writes).
make_noise() {
    python3 - "$1" "$2" "$rate" <<'PY'
import random, struct, sys
path, seconds, rate = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
random.seed(1)
frames = int(seconds * rate)
pack = struct.Struct('<ff').pack
data = b''.join(pack(random.uniform(-0.5, 0.5), random.uniform(-0.5, 0.5)) for _ in range(frames))
fmt = struct.pack('<HHIIHH', 3, 2, rate, rate * 8, 8, 32)
with open(path, 'wb') as f:
    f.write(b'RIFF' + struct.pack('<I', 4 + 8 + len(fmt) + 8 + len(data)) + b'WAVE')
    f.write(b'fmt ' + struct.pack('<I', len(fmt)) + fmt)
    f.write(b'data' + struct.pack('<I', len(data)) + data)
PY
}
make_noise "$work/long.wav" "$seconds"
make_noise "$work/short.wav" 1

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Median wall time in ns of lv2apply on a file; empty when lv2apply cannot run the plug-in.
time_lv2apply() {
    local input="$1" uri="$2"; shift 2
    local times=()
    for ((r = 0; r < runs; ++r)); do
        local t0 t1
        t0=$(date +%s%N)
        lv2apply -i "$input" -o "$work/out.wav" "$@" "$uri" >/dev/null 2>"$work/err" || return 0
        t1=$(date +%s%N)
        times+=($((t1 - t0)))
    done
    printf '%s\n' "${times[@]}" | median
}

# Median ns per frame from lv2bench (blocks of 512, default settings).
time_lv2bench() {
    local uri="$1" frames=$((rate * seconds))
    for ((r = 0; r < runs; ++r)); do
        lv2bench -n "$frames" -b 512 "$uri" 2>/dev/null | awk -v f="$frames" -v u="$uri" '$2 == u { printf "%.1f\n", $1 * 1e9 / f }'
    done | median
}

# name | URI | lv2apply controls | settings shown
peers=(
    "Tovi|https://hollbrink.audio/plugins/tovi|-c pan 0.8 -c size 1 -c rolloff 0.5 -c crossover_freq 0.3|pan 0.8, size 1, rolloff 0.5, crossover 0.3"
    "x42 Stereo Balance|http://gareus.org/oss/lv2/balance|-c balance 0.6|balance 0.6"
    "Calf Haas Enhancer|http://calf.sourceforge.net/plugins/HaasEnhancer||defaults (delays 2.05/2.12 ms)"
    "Calf Stereo Tools|http://calf.sourceforge.net/plugins/StereoTools|-c balance_out 0.6|balance out 0.6"
    "mda Image|http://drobilla.net/plugins/mda/Image|-c s_pan 0.8|stereo pan 0.8"
    "mda RoundPan|http://drobilla.net/plugins/mda/RoundPan|-c pan 0.8|pan 0.8, auto default"
    "Invada Input Module|http://invadarecords.com/plugins/lv2/input|-c pan 0.6|pan 0.6"
)

frames_net=$(( (seconds - 1) * rate ))
declare -A apply_ns bench_ns
for row in "${peers[@]}"; do
    IFS='|' read -r name uri controls settings <<<"$row"
    echo "Measuring $name ..." >&2
    # shellcheck disable=SC2086
    long=$(time_lv2apply "$work/long.wav" "$uri" $controls)
    # shellcheck disable=SC2086
    short=$(time_lv2apply "$work/short.wav" "$uri" $controls)
    if [[ -n "$long" && -n "$short" ]]; then
        apply_ns[$name]=$(awk -v l="$long" -v s="$short" -v f="$frames_net" 'BEGIN { printf "%.1f", (l - s) / f }')
    else
        apply_ns[$name]=""
        echo "  lv2apply cannot run it: $(head -c 200 "$work/err")" >&2
    fi
    bench_ns[$name]=$(time_lv2bench "$uri")
done

ratio() { [[ -n "$1" && -n "$2" ]] && awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }' || echo "-"; }

tovi_apply="${apply_ns[Tovi]}"
tovi_bench="${bench_ns[Tovi]}"
echo
echo "$seconds s of stereo noise at $rate Hz, median of $runs runs, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
printf '| %-20s | %-44s | %17s | %8s | %17s | %8s |\n' "plug-in" "settings" "lv2apply ns/frame" "vs Tovi" "lv2bench ns/frame" "vs Tovi"
printf '|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..22})" "$(printf -- '-%.0s' {1..46})" "$(printf -- '-%.0s' {1..19})" \
    "$(printf -- '-%.0s' {1..10})" "$(printf -- '-%.0s' {1..19})" "$(printf -- '-%.0s' {1..10})"
for row in "${peers[@]}"; do
    IFS='|' read -r name uri controls settings <<<"$row"
    a="${apply_ns[$name]}"; b="${bench_ns[$name]}"
    printf '| %-20s | %-44s | %17s | %8s | %17s | %8s |\n' "$name" "$settings" "${a:-n/a}" "$(ratio "$a" "$tovi_apply")" \
        "${b:-n/a}" "$(ratio "$b" "$tovi_bench")"
done
