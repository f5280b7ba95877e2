#pragma once

#include <cmath>
#include <cstdint>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

// Four float lanes held in one SIMD register (SSE on x86-64, NEON on arm64), with element-wise
// arithmetic. GCC and Clang both provide this vector type. Comparing two Float4s gives an Int4
// mask: all bits set in the lanes where the comparison holds, zero elsewhere.
typedef float Float4 __attribute__ ((vector_size (16)));
typedef int32_t Int4 __attribute__ ((vector_size (16)));
typedef float Float2 __attribute__ ((vector_size (8)));
typedef double Double2 __attribute__ ((vector_size (16)));
typedef double Double4 __attribute__ ((vector_size (32)));   // one AVX register, or two SSE registers

inline Float4 broadcast (float value) noexcept { return Float4 { value, value, value, value }; }

inline Int4 broadcastInt (int32_t value) noexcept { return Int4 { value, value, value, value }; }

// The lanes of `ifSet` where `mask` is set, of `ifClear` elsewhere: a choice made with bit
// operations, never with a conditional jump.
inline Float4 select (Int4 mask, Float4 ifSet, Float4 ifClear) noexcept
{
    return (Float4) ((mask & (Int4) ifSet) | (~mask & (Int4) ifClear));
}

inline Int4 select (Int4 mask, Int4 ifSet, Int4 ifClear) noexcept
{
    return (mask & ifSet) | (~mask & ifClear);
}

// Square roots of every lane, correctly rounded like std::sqrt, several lanes per instruction.
inline Float4 squareRoot (Float4 x) noexcept
{
#if defined (__SSE2__)
    return (Float4) _mm_sqrt_ps ((__m128) x);
#else
    return Float4 { std::sqrt (x[0]), std::sqrt (x[1]), std::sqrt (x[2]), std::sqrt (x[3]) };
#endif
}

inline Double2 squareRoot (Double2 x) noexcept
{
#if defined (__SSE2__)
    return (Double2) _mm_sqrt_pd ((__m128d) x);
#else
    return Double2 { std::sqrt (x[0]), std::sqrt (x[1]) };
#endif
}

// The two lanes rounded to float, in lanes 0 and 1 (lanes 2 and 3 zero).
inline Float4 toFloatLanes (Double2 x) noexcept
{
#if defined (__SSE2__)
    return (Float4) _mm_cvtpd_ps ((__m128d) x);
#else
    return Float4 { (float) x[0], (float) x[1], 0.0f, 0.0f };
#endif
}

// Lanes 2 and 3 of `x` in lanes 0 and 1 (and still in 2 and 3).
inline Float4 upperPair (Float4 x) noexcept { return __builtin_shufflevector (x, x, 2, 3, 2, 3); }

inline Float4 absolute (Float4 x) noexcept
{
    return (Float4) ((Int4) x & broadcastInt (0x7fffffff));
}

// True when every lane is finite (neither infinite nor NaN).
inline bool allFinite (Float4 x) noexcept
{
    const Int4 finite = x * 0.0f == broadcast (0.0f);
    return (finite[0] & finite[1] & finite[2] & finite[3]) != 0;
}
