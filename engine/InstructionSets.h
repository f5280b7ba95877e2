#pragma once

// The audio path is compiled twice on x86-64 Linux: for the instruction set every x86-64
// processor has, and for x86-64-v3 (AVX2, the processors of about the last decade), where the
// same vector code runs on wider registers with fewer instructions. The loader picks the version
// the processor supports, once, when the plug-in is loaded. The engine is compiled without
// floating-point contraction (-ffp-contract=off, engine/CMakeLists.txt), so both versions compute
// the same results to the bit.
//
// TOVI_FOR_EACH_INSTRUCTION_SET marks the function that is compiled twice;
// TOVI_INLINE_INTO_CALLER the functions it calls, which are compiled into each version.
// Sanitizer builds keep one version.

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
 #define TOVI_FOR_EACH_INSTRUCTION_SET __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
 #define TOVI_FOR_EACH_INSTRUCTION_SET
#endif

#define TOVI_INLINE_INTO_CALLER inline __attribute__ ((always_inline))
