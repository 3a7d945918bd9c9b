// The Windows build computes with the full 64-bit significand of long double: the C runtime
// leaves the x87 unit in 64-bit precision at start, and the ANSI stdio of the runtime reads and
// prints 80-bit values exactly. (Windows itself starts threads with 53-bit precision.)
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vocabulary/requirements.h"  // the 80-bit format, checked when compiling

namespace {

unsigned X87ControlWord() {
  unsigned short word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

TEST(X87Precision, ControlWordSelects64BitSignificand) {
  // Bits 8 and 9: 00 single, 10 double, 11 extended precision.
  EXPECT_EQ((X87ControlWord() >> 8) & 3u, 3u) << std::hex << "control word 0x" << X87ControlWord();
  // Bits 10 and 11: round to nearest.
  EXPECT_EQ((X87ControlWord() >> 10) & 3u, 0u) << std::hex << "control word 0x" << X87ControlWord();
}

TEST(X87Precision, ArithmeticKeepsTheLastSignificandBit) {
  // volatile: computed at run time by the x87 unit, not folded by the compiler.
  volatile long double one = 1.0L;
  volatile long double epsilon = LDBL_EPSILON;  // 2^-63
  const long double sum = one + epsilon;
  EXPECT_NE(sum, 1.0L);
  EXPECT_EQ(sum - one, epsilon);
  volatile long double three = 3.0L;
  const long double third = one / three;
  // 1/3 with 64 bits differs from 1/3 with 53 bits by about 2^-56.
  EXPECT_NE(third, static_cast<long double>(1.0 / 3.0));
  EXPECT_EQ(third * three, 1.0L);
}

TEST(X87Precision, RuntimeReadsAndPrintsExtendedValues) {
  struct Case {
    const char* text;
    long double value;
    const char* printed;  // "%.22Lg"
  };
  const Case cases[] = {
      {"1.0000000000000000001084202172485504434", 1.0L + LDBL_EPSILON, "1.000000000000000000108"},
      {"0.1", 0.1L, "0.1000000000000000000014"},
      {"-2.51", -2.51L, "-2.509999999999999999991"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(std::strtold(c.text, nullptr), c.value);
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.22Lg", c.value);
    EXPECT_EQ(std::string(printed), c.printed);
  }
}

}  // namespace
