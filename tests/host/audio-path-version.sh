#!/usr/bin/env bash
# Checks which version of the audio path (engine/InstructionSets.h) a test program runs, the
# plug-in loaded by it included: runs the program under gdb with a breakpoint on the entry of each
# version, counts the hits, and passes when the expected version ran and the other never did.
#
# usage: audio-path-version.sh EXPECTED PROGRAM [ARGS...]
#   EXPECTED: x86-64, x86-64-v3, or "best" (x86-64-v3 where this processor runs it, else x86-64)
set -euo pipefail

expected="$1"
shift

if [[ "$expected" == best ]]; then
    expected=x86-64-v3
    flags=" $(grep -m 1 '^flags' /proc/cpuinfo) "
    # Leading-zero counting (x86-64-v3 too) is missing from the flags of some virtual machines
    # whose processors have it; every processor with these has it.
    for flag in avx avx2 bmi1 bmi2 fma f16c movbe; do
        [[ "$flags" == *" $flag "* ]] || expected=x86-64
    done
fi

commands="$(mktemp)"
trap 'rm -f "$commands"' EXIT
cat >"$commands" <<'GDB'
set pagination off
set confirm off
set breakpoint pending on
break PanningChain::processBaseline
commands
silent
continue
end
break PanningChain::processX86_64_v3
commands
silent
continue
end
run
info breakpoints
GDB

output="$(gdb -q -batch -x "$commands" --args "$@" 2>&1)" || true

# "breakpoint already hit N times" follows each breakpoint's line: "<address> in
# PanningChain::name(...)" while the plug-in is loaded, "<PENDING> PanningChain::name" once the host
# has unloaded it.
hits() {
    awk -v name="$1" '
        $0 ~ ("PanningChain::" name "(\\(|$)") { found = 1; next }
        found && /breakpoint already hit/ { print $4; exit }
        found && /^[0-9]/ { exit }
    ' <<<"$output" | grep -E '^[0-9]+$' || echo 0
}

baseline="$(hits processBaseline)"
v3="$(hits processX86_64_v3)"
echo "blocks run by the x86-64 version: $baseline, by the x86-64-v3 version: $v3 (expected: $expected)"

if ! grep -q "exited normally" <<<"$output"; then
    echo "the program failed:"
    echo "$output" | tail -40
    exit 1
fi

case "$expected" in
    x86-64) ((baseline > 0 && v3 == 0)) ;;
    x86-64-v3) ((v3 > 0 && baseline == 0)) ;;
    *) echo "unknown version $expected"; exit 2 ;;
esac
