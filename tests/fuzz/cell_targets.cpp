// Fuzz targets for the cell parsers and the number and date conversions, one binary each: the
// build picks the function with JAHRTAB_CELL_TARGET. Each may return a value or raise the
// conversion failure with its message; anything else (another exception, a sanitizer report, a
// broken property checked here) aborts.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "derive/calendar.h"
#include "output/number_form.h"
#include "readers/cell_parsers.h"
#include "tests/angle_rule.h"
#include "tests/number_rule.h"
#include "vocabulary/failures.h"
#include "vocabulary/number_conversion.h"
#include "vocabulary/texts.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {
namespace {

[[noreturn]] void Violation(const char* what, std::string_view input) {
  std::fprintf(stderr, "%s for the input '%.*s'\n", what, static_cast<int>(input.size()),
               input.data());
  std::abort();
}

#define CHECK(condition) \
  if (!(condition)) Violation("violated: " #condition, text)

// What the message of a refusal quotes: the whole text, a piece of it (a part of an angle, a
// piece of a date), or a text rebuilt from it (a cell with its unit markers cut out).
enum class Quote { Whole, Piece, Rebuilt };

// Runs `parse` on `text`; true and the value when it is accepted, false after checking the
// message of the refusal: "'<quoted>" followed by `rest`.
template <typename Value, typename Parse>
bool Accepts(Parse parse, std::string_view text, const char* rest, Quote quote, Value& value) {
  try {
    value = parse(text);
    return true;
  } catch (const ConversionFailure& failure) {
    const std::string& message = failure.message;
    const std::size_t restLength = std::strlen(rest);
    CHECK(message.size() >= restLength + 1 && message[0] == '\'' &&
          message.compare(message.size() - restLength, std::string::npos, rest) == 0);
    const std::string quoted(message, 1, message.size() - 1 - restLength);
    if (quote == Quote::Whole) CHECK(quoted == text);
    if (quote == Quote::Piece) CHECK(text.find(quoted) != std::string_view::npos);
    return false;
  }
}

bool Same(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;
}

// `convert` and its `reference` on `text`: the same value to the bit (the sign of a zero
// included), or the same refusal.
template <typename Convert, typename Reference>
void CheckAgainst(Convert convert, Reference reference, std::string_view text) {
  long double value = 0, expected = 0;
  std::string message, expectedMessage;
  try {
    value = convert();
  } catch (const ConversionFailure& failure) {
    message = failure.message;
  }
  try {
    expected = reference();
  } catch (const ConversionFailure& failure) {
    expectedMessage = failure.message;
  }
  CHECK(message == expectedMessage);
  if (message.empty()) CHECK(Same(value, expected));
}

// A cell whose first non-blank character is a minus sign is a negative angle or time as a whole.
bool StartsNegative(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first != std::string_view::npos && text[first] == '-';
}

}  // namespace

// The targets (not file-local: the build uses one of them).

// The real conversion with a point as the decimal separator, and with a comma.
long double ConvertWithPoint(std::string_view text) {
  return ConvertReal(text, '.');
}
long double ConvertWithComma(std::string_view text) {
  return ConvertReal(text, ',');
}

void FuzzConvertReal(std::string_view text) {
  // The plain decimals' one pass against the general conversion, with either separator; a plain
  // decimal that ReadNumber keeps is written with any decimals as its real is.
  for (const char separator : {'.', ','}) {
    CheckAgainst([&] { return ConvertReal(text, separator); },
                 [&] { return ConvertAnyReal(text, separator); }, text);
    Decimal decimal;
    const char* const end = text.data() + text.size();
    if (ScanPlainDecimal(text.data(), end, separator, decimal) != end) continue;
    const Number kept = ReadNumber(text, separator);
    const Number real = NumberOf(ConvertAnyReal(text, separator));
    for (int decimals = 0; decimals <= 9; ++decimals) {
      CHECK(FormatNumber(kept, decimals) == FormatNumber(real, decimals));
    }
  }
  long double value = 0;
  const bool accepted = Accepts(ConvertWithPoint, text, texts::kNotReal, Quote::Whole, value);
  if (accepted) {
    CHECK(std::isfinite(value));
    CHECK(text.find_first_of("0123456789") != std::string_view::npos || value == 0);
  }
  // Blanks around the number change nothing.
  long double padded = 0;
  const std::string paddedText = "  " + std::string(text) + " ";
  CHECK(Accepts(ConvertWithPoint, paddedText, texts::kNotReal, Quote::Whole, padded) == accepted);
  if (accepted) CHECK(Same(padded, value));
  // The same text written with the other separator, read with it, gives the same value.
  std::string swapped(text);
  for (char& c : swapped) c = c == '.' ? ',' : c == ',' ? '.' : c;
  long double other = 0;
  const bool otherAccepted =
      Accepts(ConvertWithComma, swapped, texts::kNotReal, Quote::Whole, other);
  CHECK(otherAccepted == accepted);
  if (accepted) CHECK(Same(other, value));
}

void FuzzConvertInteger(std::string_view text) {
  std::int32_t value = 0;
  if (!Accepts(ConvertInteger, text, texts::kNotInteger, Quote::Whole, value)) return;
  // Accepted: blanks, an optional sign, digits, and the value of those digits.
  const std::string copy(text);
  CHECK(copy.find('\0') == std::string::npos);
  std::size_t i = copy.find_first_not_of(' ');
  CHECK(i != std::string::npos);
  if (copy[i] == '+' || copy[i] == '-') ++i;
  CHECK(i < copy.size() && copy.find_first_not_of("0123456789", i) == std::string::npos);
  char* end = nullptr;
  const long long reference = std::strtoll(copy.c_str(), &end, 10);
  CHECK(*end == '\0' && reference == value);
  std::int32_t padded = 0;
  CHECK(Accepts(ConvertInteger, " " + copy, texts::kNotInteger, Quote::Whole, padded) &&
        padded == value);
}

void FuzzNormalizeTimeCell(std::string_view text) {
  // Written straight into a row's time: the first 5 characters of the rule's text.
  TimeText time = "xxxxx";
  NormalizeTimeCell(text, time);
  std::string expected(text);
  if (text.find('-') != std::string_view::npos || IsBlank(text)) {
    expected = kNoTime;
  } else if (text.size() < 5) {
    expected = "0" + expected;
  }
  CHECK(time.View() == std::string_view(expected).substr(0, TimeText::kCapacity));
}

template <typename Parse>
void FuzzAngleOrTime(Parse parse, std::string_view text) {
  long double value = 0;
  if (!Accepts(parse, text, texts::kNotReal, Quote::Piece, value)) return;
  CHECK(std::isfinite(value));
  if (StartsNegative(text)) CHECK(value <= 0);
}

template <typename Parse>
void FuzzMarked(Parse parse, std::string_view text) {
  Number value{};
  if (Accepts(parse, text, texts::kNotReal, Quote::Rebuilt, value)) {
    CHECK(IsDecimal(value) || std::isfinite(RealOf(value)));
  }
}

void FuzzParseHours(std::string_view text) {
  // In degrees, as the readers take a right ascension: a value is finite or refused, and the
  // value or the refusal of the rule, with either separator.
  FuzzAngleOrTime([](std::string_view cell) { return ParseHours(cell, '.', 15); }, text);
  for (const char separator : {'.', ','}) {
    CheckAgainst([&] { return ParseHours(text, separator, 15); },
                 [&] { return by_the_rule::ParseHours(text, separator, 15); }, text);
  }
}
void FuzzParseDegrees(std::string_view text) {
  FuzzAngleOrTime([](std::string_view cell) { return ParseDegrees(cell, '.'); }, text);
  for (const char separator : {'.', ','}) {
    for (const long double factor : {1.0L, 3600.0L}) {  // a declination, a diameter
      CheckAgainst([&] { return ParseDegrees(text, separator, factor); },
                   [&] { return by_the_rule::ParseDegrees(text, separator, factor); }, text);
    }
  }
}
void FuzzParseMarkedNumber(std::string_view text) {
  FuzzMarked([](std::string_view cell) { return ParseMarkedNumber(cell, '.'); }, text);
}
void FuzzParseMagnitude(std::string_view text) {
  FuzzMarked([](std::string_view cell) { return ParseMagnitude(cell, '.'); }, text);
}

// Input: one byte (the decimals, 0 to 9, and whether a real or a decimal follows), then a real's
// ten bytes (significand, then sign and exponent) or a decimal's eight bytes of digits (below
// 10^18), its scale (0 to 18) and its sign: the number is written as its definition says.
void FuzzNumberForm(std::string_view text) {
  if (text.size() < 11) return;
  const int decimals = static_cast<unsigned char>(text[0]) % 10;
  const bool real = static_cast<unsigned char>(text[0]) / 10 % 2 == 0;
  char written[kNumberRoom];
  if (real) {
    long double value = 0;
    std::memcpy(&value, text.data() + 1, 10);
    const long double magnitude = std::fabs(value);
    if (!std::isfinite(value) ||
        (magnitude != 0 && (magnitude < kSmallestExpanded || magnitude > kLargestExpanded))) {
      return;
    }
    const std::string expected = FromExactExpansion(value, decimals);
    CHECK(FormatNumber(NumberOf(value), decimals) == expected);
    const char* const end = WriteNumber(written, NumberOf(value), decimals);
    if (end != nullptr) CHECK(std::string(static_cast<const char*>(written), end) == expected);
    return;
  }
  std::uint64_t digits = 0;
  std::memcpy(&digits, text.data() + 1, 8);
  digits %= 1000000000000000000ull;
  const int scale = static_cast<unsigned char>(text[9]) % (kDecimalDigits + 1);
  const bool negative = text[10] & 1;
  const std::string digitText = std::to_string(digits);
  const int wholeDigits = static_cast<int>(digitText.size()) - scale;  // 0.digits * 10^point
  const std::string expected =
      TextOfDigits({digitText, wholeDigits}, negative && digits != 0, decimals);
  const Number number = NumberOf(Decimal{digits, scale, negative});
  CHECK(FormatNumber(number, decimals) == expected);
  const char* const end = WriteNumber(written, number, decimals);
  CHECK(end != nullptr && std::string(static_cast<const char*>(written), end) == expected);
}

namespace {

// True for dd.mm.yyyy (year 1000 to 9999) or dd.mm.yy naming a day of the calendar.
bool IsCalendarDate(std::string_view date) {
  if (date.size() != 10 && date.size() != 8) return false;
  for (std::size_t k = 0; k < date.size(); ++k) {
    const bool dot = k == 2 || k == 5;
    if (dot ? date[k] != '.' : (date[k] < '0' || date[k] > '9')) return false;
  }
  const int day = std::atoi(std::string(date.substr(0, 2)).c_str());
  const int month = std::atoi(std::string(date.substr(3, 2)).c_str());
  int year = std::atoi(std::string(date.substr(6)).c_str());
  if (date.size() == 8) year += year <= 50 ? 2000 : 1900;
  if (year < 1000 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= lengths[month - 1];
}

long double JulianDay(std::string_view date) {
  int year = std::atoi(std::string(date.substr(6)).c_str());
  if (date.size() == 8) year += year <= 50 ? 2000 : 1900;
  return JulianDate(std::atoi(std::string(date.substr(0, 2)).c_str()),
                    std::atoi(std::string(date.substr(3, 2)).c_str()), year, 13, 0, 0);
}

}  // namespace

// Input: four bytes of a day count (little-endian), then the date text.
void FuzzShiftDate(std::string_view text) {
  if (text.size() < 4) return;
  std::uint32_t raw = 0;
  std::memcpy(&raw, text.data(), 4);
  const auto days = static_cast<std::int32_t>(raw);
  const std::string_view date = text.substr(4);
  std::string shifted;
  if (!Accepts([&](std::string_view d) { return ShiftDate(d, days); }, date, texts::kNotInteger,
               Quote::Piece, shifted)) {
    return;
  }
  if (!IsCalendarDate(date)) return;
  CHECK(ShiftDate(date, 0) == date);
  if (date.size() != 10 || !IsCalendarDate(shifted) || shifted.size() != 10) return;
  // Back again, and the same distance on the Julian day count (where it holds: 1901 to 2099).
  CHECK(ShiftDate(shifted, -days) == date);
  const auto inCentury = [](std::string_view d) {
    return d.substr(6) > "1900" && d.substr(6) < "2100";
  };
  if (inCentury(date) && inCentury(shifted)) {
    CHECK(JulianDay(shifted) - JulianDay(date) == static_cast<long double>(days));
  }
}

}  // namespace jahrtab

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jahrtab::JAHRTAB_CELL_TARGET(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
