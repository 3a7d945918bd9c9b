// The number form of the year file.
#include "output/number_form.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <random>

#include "readers/number_conversion.h"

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
  };
  for (const FormCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.decimals), c.text) << "decimals " << c.decimals;
  }
}

TEST(FormatNumber, RoundTripsConvertedCells) {
  // A cell read with the decimals it is written with comes back unchanged.
  const std::pair<const char*, int> cells[] = {{"0.913", 4}, {"-12.67", 3},  {"1872.4", 1},
                                               {"145.2", 2}, {"4.24275", 5}, {"0.9997", 4},
                                               {"-2.51", 3}, {"46.4", 3}};
  for (const auto& [cell, decimals] : cells) {
    const std::string written = FormatNumber(ConvertReal(cell, '.'), decimals);
    EXPECT_EQ(std::strtold(written.c_str(), nullptr), std::strtold(cell, nullptr)) << cell;
  }
}

TEST(FormatNumber, UsesAPointWhateverTheLocale) {
  EXPECT_EQ(FormatNumber(ConvertReal("1,5", ','), 2), "1.50");
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine (locale-gen de_DE.UTF-8)";
  }
  const std::string text = FormatNumber(-1856.25L, 1);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(text, "-1856.3");
}

// The exact expansion, the reference for FormatNumber's fast path: the number form as it is
// defined, the magnitude to 18 significant digits (printed by the C library), then that decimal
// expansion rounded half away from zero, digit by digit.
std::string ExactExpansion(long double value, int decimals) {
  char scientific[64];
  std::snprintf(scientific, sizeof scientific, "%.17Le", std::fabs(value));
  std::string digits;
  const char* c = scientific;
  for (; *c != 'e'; ++c) {
    if (*c != '.') digits += *c;
  }
  int point = std::atoi(c + 1) + 1;
  while (point < 1) digits.insert(0, "0"), ++point;
  while (static_cast<int>(digits.size()) <= point + decimals) digits += '0';
  const bool up = digits[static_cast<std::size_t>(point + decimals)] >= '5';
  digits.resize(static_cast<std::size_t>(point + decimals));
  for (int i = point + decimals - 1; up; --i) {
    if (i < 0) {
      digits.insert(0, "1");
      ++point;
      break;
    }
    if (digits[static_cast<std::size_t>(i)] == '9') {
      digits[static_cast<std::size_t>(i)] = '0';
    } else {
      ++digits[static_cast<std::size_t>(i)];
      break;
    }
  }
  std::string whole = digits.substr(0, static_cast<std::size_t>(point));
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  return (value < 0 ? "-" : "") + whole + "." + digits.substr(static_cast<std::size_t>(point));
}

TEST(FormatNumber, FastPathAgreesWithTheExactExpansion) {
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
      ASSERT_EQ(FormatNumber(value, decimals), ExactExpansion(value, decimals))
          << std::scientific << static_cast<double>(value) << " with " << decimals;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 200000);
}

}  // namespace
}  // namespace jahrtab::testing
