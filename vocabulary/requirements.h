// What the converter requires of its compiler and processor, checked here and nowhere else.
//
// Given: the compiler and the target of the build.
// Returns: nothing.
// Fails: the build stops (#error, static_assert) where a requirement is not met.
//
// It is checked wherever a real is used (vocabulary/number.h includes it; every layer above sees it
// so):
//   - GCC or Clang: the code uses their builtins (__builtin_ctz, __builtin_ctzll,
//     __builtin_clzll, __builtin_return_address), their noinline attribute, unsigned __int128
//     and an empty inline assembly statement, none of them with a fallback;
//   - x86-64, whose long double is the 80-bit extended format of the x87 unit (64-bit
//     significand): the reals are computed in it, the window decisions of the satellite passes
//     depend on its last bits, and the number form reads its bytes (the significand, then sign
//     and exponent);
//   - exact IEEE arithmetic: never -ffast-math;
//   - SSE2, which every x86-64 processor has: the searches of line ends and tabs use it.
// A new platform on these terms needs nothing but its implementation of the platform seam
// (platform/platform.h).
#pragma once

#include <cfloat>

#if !defined(__GNUC__)
#error "JAHRTAB needs GCC or Clang: it uses their builtins, unsigned __int128 and inline assembly"
#endif
#if !defined(__x86_64__) || !defined(__SIZEOF_INT128__)
#error "JAHRTAB needs x86-64: its reals are the 80-bit extended format of the x87 unit"
#endif
#ifdef __FAST_MATH__
#error "JAHRTAB needs exact IEEE arithmetic: do not build with -ffast-math"
#endif
#if !defined(__SSE2__)
#error "JAHRTAB needs SSE2, which every x86-64 processor has: do not build with -mno-sse2"
#endif
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && sizeof(long double) >= 10,
              "reals need the 80-bit extended format");
