#pragma once

// Four float lanes held in one SIMD register (SSE on x86-64, NEON on arm64), with element-wise
// arithmetic. GCC and Clang both provide this vector type.
typedef float Float4 __attribute__ ((vector_size (16)));

inline Float4 broadcast (float value) noexcept { return Float4 { value, value, value, value }; }
