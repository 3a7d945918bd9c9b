// The number form of the year file.
#include "output/number_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <random>
#include <string>
#include <utility>

#include "tests/number_rule.h"
#include "vocabulary/number_conversion.h"

namespace jahrtab::testing {
namespace {

struct FormCase {
  long double value;
  int decimals;
  const char* text;
};

TEST(FormatNumber, RoundsHalfAwayFromZeroAfterEighteenDigits) {
  const FormCase cases[] = {
      {0.27L, 4, "0.2700"},
      {24.9L, 3, "24.900"},
      {-10.25L, 3, "-10.250"},
      {1856.25L, 1, "1856.3"},
      {62.318L, 2, "62.32"},
      {1.8765432L, 5, "1.87654"},
      {-56.04L, 2, "-56.04"},
      {0.125L, 2, "0.13"},
      {-0.125L, 2, "-0.13"},
      {2.345L, 2, "2.35"},  // 2.34499999999999999995... rounds up after 18 digits
      {9.99996L, 4, "10.0000"},
      {-0.004L, 2, "-0.00"},
      {0, 2, "0.00"},
      {0, 5, "0.00000"},
      {0.5L, 1, "0.5"},
      {0.05L, 1, "0.1"},
      {0.04999L, 1, "0.0"},
      {0.0004L, 2, "0.00"},
      {0.005L, 2, "0.01"},
      {999.95L, 1, "1000.0"},
      {123456789012.5L, 1, "123456789012.5"},
      {1e20L, 2, "100000000000000000000.00"},
      {5e-30L, 3, "0.000"},
      {28.489283L, 2, "28.49"},
      {175, 2, "175.00"},
      {7, 0, "7"},
      {0.5L, 0, "1"},
      {1.23456789L, 9, "1.234567890"},
      // A dropped part of exactly one half at the 19th digit rounds away from zero as well.
      {123456789012345678.5L, 5, "123456789012345679.00000"},
      {12345678901234567.25L, 5, "12345678901234567.30000"},
      {-12345678901234567.25L, 1, "-12345678901234567.3"},
      {1234567890123456785.0L, 1, "1234567890123456790.0"},
      {123456789012345678.25L, 0, "123456789012345678"},
      // Beyond the exact integer rounding: from 10^36 on, and below 2^-29.
      {1e36L, 1, "1000000000000000000000000000000000000.0"},
      {-1e40L, 2, "-10000000000000000000000000000000000000000.00"},
      {7.450580596923828125e-9L, 9, "0.000000007"},
      {1e-12L, 9, "0.000000000"},
  };
  for (const FormCase& c : cases) {
    EXPECT_EQ(FormatNumber(NumberOf(c.value), c.decimals), c.text) << "decimals " << c.decimals;
  }
}

TEST(FormatNumber, RoundTripsConvertedCells) {
  // A cell read with the decimals it is written with comes back unchanged.
  const std::pair<const char*, int> cells[] = {{"0.913", 4}, {"-12.67", 3},  {"1872.4", 1},
                                               {"145.2", 2}, {"4.24275", 5}, {"0.9997", 4},
                                               {"-2.51", 3}, {"46.4", 3}};
  for (const auto& [cell, decimals] : cells) {
    const std::string written = FormatNumber(NumberOf(ConvertReal(cell, '.')), decimals);
    EXPECT_EQ(std::strtold(written.c_str(), nullptr), std::strtold(cell, nullptr)) << cell;
  }
}

TEST(WriteNumber, WritesInPlaceAndLeavesLongTextsToFormatNumber) {
  char text[kNumberRoom + 1];
  std::memset(text, 'x', sizeof text);
  const char* end = WriteNumber(text, NumberOf(-999999999999999999999999999999999999.6L), 9);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(text), end),
            "-1000000000000000000000000000000000000.000000000");
  EXPECT_EQ(end - text, static_cast<std::ptrdiff_t>(kNumberRoom));
  EXPECT_EQ(text[kNumberRoom], 'x');
  EXPECT_EQ(WriteNumber(text, NumberOf(1e38L), 9), nullptr);
  EXPECT_EQ(text[0], '-') << "nothing written";
  EXPECT_EQ(FormatNumber(NumberOf(1e38L), 9), "100000000000000000000000000000000000000.000000000");
  EXPECT_EQ(FormatNumber(NumberOf(-1.5e4000L), 0).size(), 4002u);
  for (const auto& [value, shown] :
       {std::pair<long double, const char*>{NAN, "NAN"}, {INFINITY, "INF"}, {-INFINITY, "-INF"}}) {
    end = WriteNumber(text, NumberOf(value), 2);
    EXPECT_EQ(std::string(static_cast<const char*>(text), end), shown);
  }
}

TEST(FormatNumber, UsesAPointWhateverTheLocale) {
  EXPECT_EQ(FormatNumber(ReadNumber("1,5", ','), 2), "1.50");
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine (locale-gen de_DE.UTF-8)";
  }
  const std::string text = FormatNumber(NumberOf(-1856.25L), 1);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(text, "-1856.3");
}

// True when the magnitude lies exactly on a half of its 18th significant digit.
bool TiesAtThe19thDigit(long double value) {
  const Digits d = ExactExpansion(std::fabs(value));
  return d.digits.size() > 18 && d.digits[18] == '5' &&
         d.digits.find_first_not_of('0', 19) == std::string::npos;
}

TEST(FormatNumber, FastPathsAgreeWithTheExactExpansion) {
  std::mt19937_64 random(20261222);
  int checked = 0;
  for (int decimals = 1; decimals <= 5; ++decimals) {
    const long double unit = std::pow(10.0L, -decimals);
    for (int n = 0; n < 40000; ++n) {
      // Values of every size, and values a few ulps from a half of the last decimal.
      const long double magnitude = std::pow(10.0L, static_cast<long double>(random() % 24) - 8);
      long double value =
          magnitude * (static_cast<long double>(random()) / 18446744073709551615.0L);
      if (n % 2 == 1) {
        const long double half = (std::floor(value / unit) + 0.5L) * unit;
        value = half;
        for (int ulps = static_cast<int>(random() % 7) - 3; ulps != 0; ulps += ulps > 0 ? -1 : 1) {
          value = std::nextafter(value, ulps > 0 ? 1e30L : -1e30L);
        }
      }
      if (random() % 2) value = -value;
      ASSERT_EQ(FormatNumber(NumberOf(value), decimals), FromExactExpansion(value, decimals))
          << std::scientific << static_cast<double>(value) << " with " << decimals;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 200000);
}

// A value of the kind `kind` for the comparison below (decimals 0 to 9).
long double ComparisonValue(std::mt19937_64& random, int kind, int decimals) {
  const auto uniform = [&] { return static_cast<long double>(random()) / 18446744073709551616.0L; };
  switch (kind) {
    case 0: {  // any size from 10^-12 to 10^40
      const int exponent = static_cast<int>(random() % 53) - 12;
      return std::pow(10.0L, static_cast<long double>(exponent)) * (0.1L + uniform());
    }
    case 1: {  // a few ulps from a half of the last decimal, up to 10^19 units
      const long double unit = std::pow(10.0L, static_cast<long double>(-decimals));
      const std::uint64_t units = random() >> (random() % 64);
      long double value = (static_cast<long double>(units % 10000000000000000000ull) + 0.5L) * unit;
      for (int ulps = static_cast<int>(random() % 9) - 4; ulps != 0; ulps += ulps > 0 ? -1 : 1) {
        value = std::nextafter(value, ulps > 0 ? 1e40L : -1e40L);
      }
      return value;
    }
    case 2: {  // binary fractions with few bits: exact halves of decimals (0.125, 1856.25)
      const std::uint64_t whole = random() >> (random() % 64);
      return std::ldexp(static_cast<long double>(whole), -static_cast<int>(random() % 12));
    }
    case 3: {  // exactly a half of the 19th digit: 2 * value * 10^q an odd integer
      const int q = static_cast<int>(random() % 29) - 2;  // -2 to 26
      if (q < 0) {  // (2N+1) * 5^-q * 2^(-q-1), N of 18 digits, (2N+1) * 5^-q below 2^64
        const std::uint64_t limit = q == -1 ? 1000000000000000000ull : 360000000000000000ull;
        const std::uint64_t n = 100000000000000000ull + random() % (limit - 100000000000000000ull);
        return std::ldexp(static_cast<long double>((2 * n + 1) * (q == -1 ? 5 : 25)), -q - 1);
      }
      // o * 2^-(q+1) with o odd and o * 5^q from 2*10^17 to 2*10^18
      std::uint64_t five = 1;
      for (int k = 0; k < q; ++k) five *= 5;
      const std::uint64_t low = (200000000000000000ull + five - 1) / five;
      const std::uint64_t high = 2000000000000000000ull / five;
      const std::uint64_t o = (low + random() % (high - low + 1)) | 1;
      return std::ldexp(static_cast<long double>(o), -(q + 1));
    }
    default: {  // powers of ten and their neighbours
      long double value = std::pow(10.0L, static_cast<long double>(random() % 53) - 12);
      for (int ulps = static_cast<int>(random() % 7) - 3; ulps != 0; ulps += ulps > 0 ? -1 : 1) {
        value = std::nextafter(value, ulps > 0 ? 1e50L : 0.0L);
      }
      return value;
    }
  }
}

// A hundred thousand values of every size, near halves of the last decimal, exact binary
// fractions, exact halves of the 19th significant digit and powers of ten, under both signs and
// with 0 to 9 decimals: every one written as the rule says, from its exact decimal expansion. (The
// fuzz target fuzz_number_form compares the two on many more.)
TEST(FormatNumber, AgreesWithTheExactExpansionForEveryKindOfValue) {
  std::mt19937_64 random(14);
  constexpr int kKinds = 5;
  long long ties = 0;
  for (long long n = 0; n < 100000; ++n) {
    const int kind = static_cast<int>(n % kKinds), decimals = static_cast<int>((n / kKinds) % 10);
    long double value = ComparisonValue(random, kind, decimals);
    if (random() % 2) value = -value;
    ASSERT_EQ(FormatNumber(NumberOf(value), decimals), FromExactExpansion(value, decimals))
        << std::setprecision(25) << value << " with " << decimals;
    if (kind == 3) ties += TiesAtThe19thDigit(value);
  }
  EXPECT_GT(ties, 15000);
}

// Two hundred thousand decimals of 1 to 18 digits with 0 to 18 decimals of their own, written with
// 0 to 9 (fewer decimals than they have, as many, and more: the digits moved by the missing ones),
// with dropped halves and runs of nines that carry into a new digit, under both signs and as -0:
// each one as its digits rounded as text give it, the minus sign only where the value is below
// zero.
TEST(WriteNumber, WritesDecimalsAsTheirDigitsRoundedAsText) {
  std::mt19937_64 random(26);
  long long carries = 0, halves = 0;
  char text[kNumberRoom];
  for (long long n = 0; n < 200000; ++n) {
    const int count = 1 + static_cast<int>(random() % kDecimalDigits);
    const int scale = static_cast<int>(random() % static_cast<unsigned>(count + 1));
    const int decimals = static_cast<int>(random() % 10);
    std::string digits;
    for (int k = 0; k < count; ++k) {
      const auto pick = random() % 8;
      digits += pick == 0 ? '0' : pick == 1 ? '9' : static_cast<char>('0' + random() % 10);
    }
    const int dropped = scale - decimals;  // the first dropped digit, counted from the last
    if (dropped > 0 && random() % 3 == 0) {
      digits[static_cast<std::size_t>(count - dropped)] = '5';
      halves += 1;
    }
    const Decimal decimal{std::stoull(digits), scale, random() % 3 == 0};
    const char* const end = WriteNumber(text, NumberOf(decimal), decimals);
    ASSERT_NE(end, nullptr);
    const std::string expected =
        TextOfDigits({digits, count - scale}, decimal.negative && decimal.digits != 0, decimals);
    ASSERT_EQ(std::string(static_cast<const char*>(text), end), expected)
        << (decimal.negative ? "-" : "") << digits << " scale " << scale << " with " << decimals;
    const std::string kept =
        digits.substr(0, static_cast<std::size_t>(count - std::max(dropped, 0)));
    carries += dropped > 0 && kept.find_first_not_of('9') == std::string::npos &&
               digits[kept.size()] >= '5';
  }
  EXPECT_GT(halves, 10000);
  EXPECT_GT(carries, 100);
}

}  // namespace
}  // namespace jahrtab::testing
