// The two number conversions: the real conversion with the run's decimal separator, and the
// whole-number conversion.
#include "readers/number_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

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

// The real conversion as it was before plain decimals got a path of their own: the whole text
// checked against the grammar, then converted. The reference for the comparison below.
namespace old {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Where the pieces of a real's text stand: the digits in front of the decimal separator, those
// behind it, and the exponent's sign and digits, each as [from, to).
struct RealPieces {
  bool negative = false;
  bool separator = false;
  std::size_t wholeFrom = 0, wholeTo = 0;
  std::size_t fractionFrom = 0, fractionTo = 0;
  std::size_t exponentFrom = 0, exponentTo = 0;

  std::size_t Digits() const { return (wholeTo - wholeFrom) + (fractionTo - fractionFrom); }
  bool HasExponent() const { return exponentTo != exponentFrom; }
};

// The place behind the run of characters from `i` on that pass `test`.
template <typename Test>
std::size_t SkipWhile(std::string_view text, std::size_t i, Test test) {
  while (i < text.size() && test(text[i])) ++i;
  return i;
}

// The conversions skip blanks of code 32 only.
bool IsSpace(char c) {
  return c == ' ';
}

bool IsSign(char c) {
  return c == '+' || c == '-';
}

// Scan: checks the text against the grammar and notes where its pieces are. A text outside the
// grammar raises the conversion failure.
RealPieces ScanReal(std::string_view text, char separator) {
  RealPieces p;
  std::size_t i = SkipWhile(text, 0, IsSpace);
  if (i < text.size() && IsSign(text[i])) p.negative = text[i++] == '-';
  p.wholeFrom = i;
  p.wholeTo = i = SkipWhile(text, i, IsDigit);
  p.fractionFrom = p.fractionTo = i;
  if (i < text.size() && text[i] == separator) {
    p.separator = true;
    p.fractionFrom = ++i;
    p.fractionTo = i = SkipWhile(text, i, IsDigit);
  }
  if (p.Digits() == 0 && !p.separator) RaiseNotReal(text);
  p.exponentFrom = p.exponentTo = i;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    p.exponentFrom = ++i;
    if (i < text.size() && IsSign(text[i])) ++i;
    const std::size_t digitsFrom = i;
    i = SkipWhile(text, i, IsDigit);
    if (i == digitsFrom) RaiseNotReal(text);
    p.exponentTo = i;
  }
  if (SkipWhile(text, i, IsSpace) != text.size()) RaiseNotReal(text);
  return p;
}

// Value: the magnitude of the scanned text, correctly rounded. A magnitude too large for a real
// raises the conversion failure.
long double RealMagnitude(std::string_view text, const RealPieces& p) {
  const std::size_t fractionDigits = p.fractionTo - p.fractionFrom;
  if (!p.HasExponent() && p.Digits() <= 18) {
    // Up to 18 digits and no exponent: the digits as an integer and the power of ten are both
    // exact reals, so their quotient is the correctly rounded value.
    static const long double kPowersOfTen[19] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                                 1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                                 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
    std::uint64_t digits = 0;
    for (std::size_t k = p.wholeFrom; k < p.wholeTo; ++k) digits = digits * 10 + (text[k] - '0');
    for (std::size_t k = p.fractionFrom; k < p.fractionTo; ++k) {
      digits = digits * 10 + (text[k] - '0');
    }
    long double value = static_cast<long double>(digits);
    if (fractionDigits > 0) value /= kPowersOfTen[fractionDigits];
    return value;
  }
  // Any other text goes through strtold (in the "C" locale) in the plain form
  // digits.digits[e[-]digits].
  std::string plain(text.substr(p.wholeFrom, p.wholeTo - p.wholeFrom));
  if (plain.empty()) plain = "0";
  plain += '.';
  plain.append(text.substr(p.fractionFrom, fractionDigits));
  if (fractionDigits == 0) plain += '0';
  if (p.HasExponent()) {
    plain += 'e';
    plain.append(text.substr(p.exponentFrom, p.exponentTo - p.exponentFrom));
  }
  const long double value = std::strtold(plain.c_str(), nullptr);
  if (std::isinf(value)) RaiseNotReal(text);
  return value;
}

long double ConvertReal(std::string_view text, char separator) {
  const RealPieces pieces = ScanReal(text, separator);
  const long double magnitude = RealMagnitude(text, pieces);
  return pieces.negative ? -magnitude : magnitude;
}

}  // namespace old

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
    static const char kOthers[] = {'+', 'e', 'E', '.', ',', '\t', '-', 'x', '0', ' '};
    const char other = kOthers[random() % sizeof kOthers];
    InsertOrReplace(text, other, random);
    if (other == 'e' || other == 'E')
      text.append(random() % 3, static_cast<char>('0' + random() % 10));
  }
  return text;
}

// Ten million texts: the conversion gives exactly the value of the old one (the same bits, the
// sign of a zero included) or refuses the same texts with the same message.
TEST(ConvertReal, AgreesWithTheOldConversion) {
  std::mt19937_64 random(14);
  Agreement agreement;
  for (long long n = 0; n < 10000000; ++n) {
    const char separator = n % 4 == 3 ? ',' : '.';
    const std::string text = ComparisonText(random, separator);
    ExpectSameConversion([&] { return ConvertReal(text, separator); },
                         [&] { return old::ConvertReal(text, separator); }, text, separator,
                         agreement);
    if (HasFatalFailure()) return;
  }
  std::printf("%lld texts accepted, %lld refused\n", agreement.accepted, agreement.refused);
  EXPECT_GT(agreement.accepted, 9000000);
  EXPECT_GT(agreement.refused, 50000);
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
