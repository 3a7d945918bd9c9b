// The two number conversions: the real conversion with the run's decimal separator, and the
// whole-number conversion.
#include "vocabulary/number_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "output/number_form.h"
#include "tests/unit/test_support.h"
#include "vocabulary/failures.h"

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

// A text of the kinds the exports hold, most of them plain decimals of 1 to 20 digits, some
// a character away from that form (a plus sign, an exponent, a second separator, the other
// separator, a tab, no digit in front of the separator, a letter).
std::string ComparisonText(std::mt19937_64& random, char separator) {
  std::string text(random() % 4 == 0 ? random() % 3 : 0, ' ');
  if (random() % 3 == 0) text += '-';
  const unsigned whole = random() % 8 == 0 ? random() % 21 : 1 + random() % 6;
  for (unsigned k = 0; k < whole; ++k) text += static_cast<char>('0' + random() % 10);
  if (random() % 5 != 0) {
    text += separator;
    const unsigned fraction = random() % 8 == 0 ? random() % 21 : random() % 7;
    for (unsigned k = 0; k < fraction; ++k) text += static_cast<char>('0' + random() % 10);
  }
  text.append(random() % 4 == 0 ? random() % 3 : 0, ' ');
  if (random() % 64 == 0) {  // one character inserted or replaced
    // Also the bytes next to the digits and high bytes, which no digit test may take for one.
    static const char kOthers[] = {'+', 'e', 'E', '.', ',', '\t',   '-',
                                   'x', '0', ' ', '/', ':', '\xB0', '\xFF'};
    const char other = kOthers[random() % sizeof kOthers];
    InsertOrReplace(text, other, random);
    if (other == 'e' || other == 'E')
      text.append(random() % 3, static_cast<char>('0' + random() % 10));
  }
  return text;
}

TEST(ReadNumber, KeepsPlainDecimalsAndTakesOtherTextsAsReals) {
  const struct {
    const char* text;
    char separator;
    bool decimal;
    int decimals;
    const char* written;
  } cases[] = {
      {"4.242754", '.', true, 5, "4.24275"},
      {" -12.67 ", '.', true, 3, "-12.670"},
      {"12,5", ',', true, 1, "12.5"},
      {"5.", '.', true, 2, "5.00"},
      {"-0.00", '.', true, 2, "0.00"},  // a negative zero: no minus sign
      {"-0.004", '.', true, 2, "-0.00"},
      {"0.125", '.', true, 2, "0.13"},
      {"123456789012345678", '.', true, 1, "123456789012345678.0"},
      {"1e3", '.', false, 1, "1000.0"},
      {"+1.5", '.', false, 1, "1.5"},
      {".5", '.', false, 0, "1"},
      {"1234567890123456789", '.', false, 0, "1234567890123456790"},  // 18 digits kept
      {"0.0000000000000000001", '.', false, 2, "0.00"},
  };
  for (const auto& c : cases) {
    const Number number = ReadNumber(c.text, c.separator);
    EXPECT_EQ(IsDecimal(number), c.decimal) << "'" << c.text << "'";
    EXPECT_EQ(FormatNumber(number, c.decimals), c.written) << "'" << c.text << "'";
    EXPECT_EQ(RealOf(number), ConvertAnyReal(c.text, c.separator)) << "'" << c.text << "'";
  }
  EXPECT_EQ(ConversionMessage([] { ReadNumber("1.5x", '.'); }),
            Cp1252("'1.5x' ist kein gültiger Fließkommawert"));
}

// A decimal digit of `random`.
char RandomDigit(std::mt19937_64& random) {
  return static_cast<char>('0' + random() % 10);
}

// Half a million texts: the plain decimals' one pass gives exactly the value of the general
// conversion (the same bits, the sign of a zero included), and every other text the same value or
// the same refusal. (The fuzz target fuzz_convert_real makes the same comparison on many more.)
TEST(ConvertReal, GivesWhatTheGeneralConversionGives) {
  std::mt19937_64 random(14);
  Agreement agreement;
  for (long long n = 0; n < 500000; ++n) {
    const char separator = n % 4 == 3 ? ',' : '.';
    const std::string text = ComparisonText(random, separator);
    ExpectSameConversion([&] { return ConvertReal(text, separator); },
                         [&] { return ConvertAnyReal(text, separator); }, text, separator,
                         agreement);
    if (HasFatalFailure()) return;
  }
  std::printf("%lld texts accepted, %lld refused\n", agreement.accepted, agreement.refused);
  EXPECT_GT(agreement.accepted, 450000);
  EXPECT_GT(agreement.refused, 2500);
}

// A plain decimal cell of 1 to 18 digits with blanks, a sign and either separator, and the
// decimals to write it with: in half of the cells fewer than it has, its dropped digits exactly
// one half (a 5 and zeros), the ties of the rounding. Made in place, without allocations.
struct PlainCell {
  char text[32];
  std::size_t length;
  int decimals;
  bool tie;

  std::string_view Text() const { return {text, length}; }
};

void RandomPlainCell(std::mt19937_64& random, char separator, PlainCell& cell) {
  const int digits = 1 + static_cast<int>(random() % kDecimalDigits);
  const int scale = static_cast<int>(random() % static_cast<unsigned>(digits));  // one in front
  char body[kDecimalDigits];
  for (int k = 0; k < digits; ++k) body[k] = random() % 4 ? RandomDigit(random) : '0';
  cell.tie = scale > 0 && random() % 2;
  if (cell.tie) {
    // The dropped digits 5 and zeros, written with 0 to scale - 1 decimals.
    cell.decimals = static_cast<int>(random() % static_cast<unsigned>(scale));
    const int dropped = digits - scale + cell.decimals;
    body[dropped] = '5';
    for (int k = dropped + 1; k < digits; ++k) body[k] = '0';
  } else {
    cell.decimals = static_cast<int>(random() % 10);
  }
  std::size_t n = 0;
  for (auto blanks = random() % 5 == 0 ? random() % 3 : 0; blanks > 0; --blanks)
    cell.text[n++] = ' ';
  if (random() % 3 == 0) cell.text[n++] = '-';
  for (int k = 0; k < digits; ++k) {
    if (k == digits - scale) cell.text[n++] = separator;
    cell.text[n++] = body[k];
  }
  if (scale == 0 && random() % 8 == 0) cell.text[n++] = separator;
  for (auto blanks = random() % 5 == 0 ? random() % 3 : 0; blanks > 0; --blanks)
    cell.text[n++] = ' ';
  cell.length = n;
}

// Half a million plain decimal cells, some two hundred thousand of them exact ties: the decimal
// that ReadNumber keeps is written as the real of the cell (the general conversion) is written.
// (The fuzz target fuzz_convert_real compares the two on every plain decimal it makes.)
TEST(ReadNumber, KeepsPlainDecimalsThatPrintAsTheirRealsPrint) {
  std::mt19937_64 random(22);
  long long ties = 0, negativeZeros = 0;
  char kept[kNumberRoom], real[kNumberRoom];
  PlainCell cell;
  for (long long n = 0; n < 500000; ++n) {
    const char separator = n % 4 == 3 ? ',' : '.';
    RandomPlainCell(random, separator, cell);
    const Number number = ReadNumber(cell.Text(), separator);
    ASSERT_TRUE(IsDecimal(number)) << "'" << cell.Text() << "'";
    const long double value = ConvertAnyReal(cell.Text(), separator);
    const char* keptEnd = WriteNumber(kept, number, cell.decimals);
    const char* realEnd = WriteNumber(real, NumberOf(value), cell.decimals);
    ASSERT_EQ(std::string_view(kept, static_cast<std::size_t>(keptEnd - kept)),
              std::string_view(real, static_cast<std::size_t>(realEnd - real)))
        << "'" << cell.Text() << "' with " << cell.decimals << " decimals";
    ties += cell.tie;
    negativeZeros += value == 0 && std::signbit(value);
  }
  std::printf("%lld ties, %lld negative zeros\n", ties, negativeZeros);
  EXPECT_GT(ties, 200000);
  EXPECT_GT(negativeZeros, 50);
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
