// Helpers shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "readers/read_context.h"
#include "tests/unit/memory_platform.h"
#include "vocabulary/failures.h"
#include "vocabulary/number.h"

namespace jahrtab::testing {

// GoogleTest's floating-point checks go through double; long doubles are compared here.
inline ::testing::AssertionResult NearLd(long double actual, long double expected,
                                         long double tolerance = 1e-15L) {
  if (std::fabs(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  char text[128];
  std::snprintf(text, sizeof text, "%.21Lg is not within %.3Lg of %.21Lg", actual, tolerance,
                expected);
  return ::testing::AssertionFailure() << text;
}

// The same number: a decimal of the same digits, scale and sign, or a real of the same bits.
inline bool SameNumber(const Number& a, const Number& b) {
  if (IsDecimal(a) != IsDecimal(b)) return false;
  if (!IsDecimal(a)) return a.low == b.low && a.high == b.high;
  const Decimal x = DecimalOf(a), y = DecimalOf(b);
  return x.digits == y.digits && x.scale == y.scale && x.negative == y.negative;
}

// Runs `action` and returns the message of the conversion failure it raised ("" when none).
template <typename Action>
std::string ConversionMessage(Action action) {
  try {
    action();
  } catch (const ConversionFailure& failure) {
    return failure.message;
  }
  return "";
}

// The place of the conversion failure that `action` raises (an empty place when it raises none).
template <typename Action>
Place ConversionPlace(Action action) {
  try {
    action();
  } catch (const ConversionFailure& failure) {
    return failure.place;
  }
  return {};
}

// `other` put into `text` at a random place: in place of the character there or in front of it.
template <typename Random>
void InsertOrReplace(std::string& text, char other, Random& random) {
  const std::size_t at = random() % (text.size() + 1);
  if (random() % 2 && at < text.size()) {
    text[at] = other;
  } else {
    text.insert(at, 1, other);
  }
}

// Counts of the texts two conversions both accepted or both refused.
struct Agreement {
  long long accepted = 0, refused = 0;
};

// `now` and `before` (each converting `text` with `separator`) give the same result: the same
// refusal, or the same value to the bit (the sign of a zero included); counted in `agreement`.
// After a failed assertion the caller stops (HasFatalFailure).
template <typename Now, typename Before>
void ExpectSameConversion(Now now, Before before, const std::string& text, char separator,
                          Agreement& agreement) {
  long double a = 0, b = 0;
  const std::string nowMessage = ConversionMessage([&] { a = now(); });
  const std::string oldMessage = ConversionMessage([&] { b = before(); });
  ASSERT_EQ(nowMessage, oldMessage) << "'" << text << "' with " << separator;
  if (!nowMessage.empty()) {
    ++agreement.refused;
    return;
  }
  ++agreement.accepted;
  ASSERT_EQ(std::memcmp(&a, &b, 10), 0) << "'" << text << "' with " << separator;
}

// A read context for the year text 2000 on `platform`, with `separator` as the decimal separator;
// the notices go to `notices`.
// A notice is recorded as its text and its place line, one line below it.
inline ReadContext TestContext(MemoryPlatform& platform, std::vector<std::string>& notices,
                               char separator = '.') {
  return ReadContext{platform, "2000", separator,
                     [&notices](const std::string& text, const Place& place) {
                       notices.push_back(text + "\n" + PlaceText(place));
                     }};
}
inline ReadContext TestContext(MemoryPlatform& platform, char separator = '.') {
  return ReadContext{platform, "2000", separator, [](const std::string& text, const Place&) {
                       ADD_FAILURE() << "unexpected notice " << text;
                     }};
}

// The texts of the system are Windows-1252; test expectations are written in UTF-8 and
// converted with this (only the letters the system uses).
inline std::string Cp1252(std::string utf8) {
  const std::pair<const char*, const char*> letters[] = {
      {"\xC3\xA4", "\xE4"},     {"\xC3\xB6", "\xF6"},     {"\xC3\xBC", "\xFC"},
      {"\xC3\x9F", "\xDF"},     {"\xC2\xB0", "\xB0"},     {"\xC3\xB8", "\xF8"},
      {"\xE2\x80\xA6", "\x85"}, {"\xE2\x80\x9E", "\x84"}, {"\xE2\x80\x9C", "\x93"}};
  for (const auto& [from, to] : letters) {
    const std::size_t size = std::strlen(from);
    for (std::size_t at; (at = utf8.find(from)) != std::string::npos;) utf8.replace(at, size, to);
  }
  return utf8;
}

}  // namespace jahrtab::testing
