// The two number conversions: the real conversion with the run's decimal separator, and the
// whole-number conversion.
#include "readers/number_conversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "tests/unit/test_support.h"

namespace jahrtab::testing {
namespace {

struct RealCase {
  const char* text;
  char separator;
  bool accepted;
  long double value;
};

TEST(ConvertReal, AcceptsExactlyItsGrammar) {
  const RealCase cases[] = {
      {"1.5", '.', true, 1.5L},
      {"1,5", ',', true, 1.5L},
      {"1,5", '.', false, 0},
      {"1.5", ',', false, 0},
      {"  -2.25  ", '.', true, -2.25L},
      {"+3", '.', true, 3},
      {".5", '.', true, 0.5L},
      {"5.", '.', true, 5},
      {".", '.', true, 0},
      {"-.", '.', true, 0},
      {"1e3", '.', true, 1000},
      {"2.5E-2", '.', true, 0.025L},
      {"1E+2 ", '.', true, 100},
      {"2.345", '.', true, 2.345L},
      {"0.1", '.', true, 0.1L},
      {"", '.', false, 0},
      {" ", '.', false, 0},
      {"-", '.', false, 0},
      {"1e", '.', false, 0},
      {"e5", '.', false, 0},
      {"1.2.3", '.', false, 0},
      {"1,000.5", '.', false, 0},
      {"12 mag", '.', false, 0},
      {"\t1", '.', false, 0},
      {"1\t", '.', false, 0},
      {"0x10", '.', false, 0},
      {"inf", '.', false, 0},
      {"nan", '.', false, 0},
      {"1e99999", '.', false, 0},
      {"- 1", '.', false, 0},
      {"1 2", '.', false, 0},
      {"++1", '.', false, 0},
  };
  for (const RealCase& c : cases) {
    const std::string message = ConversionMessage([&] {
      const long double value = ConvertReal(c.text, c.separator);
      EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    });
    if (c.accepted) {
      EXPECT_EQ(message, "") << "'" << c.text << "' with separator " << c.separator;
    } else {
      EXPECT_EQ(message, Cp1252("'") + c.text + Cp1252("' ist kein gültiger Fließkommawert"))
          << "'" << c.text << "' with separator " << c.separator;
    }
  }
}

TEST(ConvertInteger, AcceptsBlanksSignAndDigitsOnly) {
  const std::pair<const char*, long long> accepted[] = {{"05", 5},
                                                        {" 7", 7},
                                                        {"-3", -3},
                                                        {"+12", 12},
                                                        {"2147483647", 2147483647},
                                                        {"-2147483648", -2147483648LL}};
  for (const auto& [text, value] : accepted) EXPECT_EQ(ConvertInteger(text), value) << text;
  for (const char* text : {"", " ", "5:", "--", "1 ", "1.0", "+", "2147483648", "0x1", "\t1"}) {
    EXPECT_EQ(ConversionMessage([&] { ConvertInteger(text); }),
              Cp1252("'") + text + Cp1252("' ist kein gültiger Integerwert"))
        << "'" << text << "'";
  }
}

TEST(ConvertReal, RoundsLikeTheCLibrary) {
  // The plain decimal texts take a path of their own; they must give strtold's value.
  std::mt19937_64 random(7);
  for (int n = 0; n < 100000; ++n) {
    const int wholeDigits = static_cast<int>(random() % 10),
              fractionDigits = static_cast<int>(random() % 12);
    std::string text = random() % 2 ? "-" : "";
    for (int k = 0; k < wholeDigits; ++k) text += static_cast<char>('0' + random() % 10);
    text += '.';
    for (int k = 0; k < fractionDigits; ++k) text += static_cast<char>('0' + random() % 10);
    if (wholeDigits + fractionDigits == 0) continue;
    ASSERT_EQ(ConvertReal(text, '.'), std::strtold(text.c_str(), nullptr)) << text;
  }
}

}  // namespace
}  // namespace jahrtab::testing
