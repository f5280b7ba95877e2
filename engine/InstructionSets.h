#pragma once

// The audio path is compiled twice on x86-64 Linux: for the instruction set every x86-64
// processor has (the baseline), and for x86-64-v3 (AVX2, the processors of about the last
// decade), where the same vector code runs on wider registers with fewer instructions. The
// version the processor supports is picked once, when the plug-in is loaded. The engine is
// compiled without floating-point contraction (-ffp-contract=off, engine/CMakeLists.txt), so
// both versions compute the same results to the bit.
//
// TOVI_X86_64_V3 marks the function of the x86-64-v3 version (TOVI_HAS_X86_64_V3 says whether
// there is one); TOVI_INLINE_INTO_CALLER the functions it calls, which are compiled into each
// version. Sanitizer builds keep the baseline version only.
//
// For diagnosis and tests the baseline version can be forced on any processor: with the
// environment variable TOVI_DIAGNOSTIC_BASELINE_AUDIO set to 1 when the plug-in is loaded, its
// audio path runs the baseline version.

#if defined (__has_feature)
 #if __has_feature (thread_sanitizer) || __has_feature (address_sanitizer)
  #define TOVI_SANITIZED 1
 #endif
#endif

#if defined (__SANITIZE_THREAD__) || defined (__SANITIZE_ADDRESS__)
 #define TOVI_SANITIZED 1
#endif

#if defined (__x86_64__) && defined (__ELF__) && ! defined (TOVI_SANITIZED) \
    && (defined (__clang__) ? __clang_major__ >= 14 : defined (__GNUC__) && __GNUC__ >= 11)
 #define TOVI_HAS_X86_64_V3 1
 #define TOVI_X86_64_V3 __attribute__ ((target ("arch=x86-64-v3")))
#else
 #define TOVI_HAS_X86_64_V3 0
 #define TOVI_X86_64_V3
#endif

#define TOVI_INLINE_INTO_CALLER inline __attribute__ ((always_inline))

// The versions of the audio path.
enum class InstructionSet
{
    baseline = 0,   // every x86-64 processor (and any other architecture)
    x86_64_v3 = 1   // AVX2, FMA, BMI2 and the rest of x86-64-v3
};

namespace InstructionSets
{
    // The diagnostic switch: "1" forces the baseline version (read once, at load).
    constexpr const char* forceBaselineVariable = "TOVI_DIAGNOSTIC_BASELINE_AUDIO";

    // Whether this build has the version and this processor can run it.
    bool isAvailable (InstructionSet set) noexcept;

    // The version to use, given the value of the diagnostic variable (nullptr when it is not set)
    // and whether the x86-64-v3 version is available.
    InstructionSet choose (const char* forceBaselineValue, bool x86_64_v3Available) noexcept;

    // The version the audio path uses: chosen when the library was loaded.
    InstructionSet active() noexcept;

    // "x86-64" or "x86-64-v3".
    const char* name (InstructionSet set) noexcept;
}
