#include "engine/InstructionSets.h"

#include <cstdlib>
#include <cstring>

namespace
{
    bool processorRunsX86_64_v3() noexcept
    {
       #if TOVI_HAS_X86_64_V3
        // Also called while libraries are being loaded, before the compiler's own start-up code
        // may have looked at the processor.
        __builtin_cpu_init();

        #if defined (__clang__)
         // Clang names the features one by one, and not all of them: every processor with these
         // also has the rest of x86-64-v3 (half-precision conversion, byte-swapping moves and
         // leading-zero counts).
         return __builtin_cpu_supports ("avx") && __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("bmi")
                && __builtin_cpu_supports ("bmi2") && __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("popcnt")
                && __builtin_cpu_supports ("sse4.2") && __builtin_cpu_supports ("ssse3");
        #else
         return __builtin_cpu_supports ("x86-64-v3");
        #endif
       #else
        return false;
       #endif
    }

    // Chosen once, while the library is loaded, before any audio runs. Zero-initialised before
    // that, which is the baseline version: whatever might run earlier runs everywhere.
    const InstructionSet activeSet = InstructionSets::choose (std::getenv (InstructionSets::forceBaselineVariable),
                                                              InstructionSets::isAvailable (InstructionSet::x86_64_v3));
}

namespace InstructionSets
{
    bool isAvailable (InstructionSet set) noexcept
    {
        return set == InstructionSet::baseline || processorRunsX86_64_v3();
    }

    InstructionSet choose (const char* forceBaselineValue, bool x86_64_v3Available) noexcept
    {
        const bool forced = forceBaselineValue != nullptr && std::strcmp (forceBaselineValue, "1") == 0;
        return x86_64_v3Available && ! forced ? InstructionSet::x86_64_v3 : InstructionSet::baseline;
    }

    InstructionSet active() noexcept
    {
        return activeSet;
    }

    const char* name (InstructionSet set) noexcept
    {
        return set == InstructionSet::x86_64_v3 ? "x86-64-v3" : "x86-64";
    }
}
