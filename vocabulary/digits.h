// The decimal digits and the blank of the texts that become numbers, dates and times: every loop
// that reads decimal digits, and every skip of blanks around a number, takes them from here.
#pragma once

#include <cstdint>

namespace jahrtab {

// The blank around a number, code 32 alone: the conversions skip it in front of a number and
// behind it, and nothing else. (A line or a cell blank as a whole may hold any character of this
// code or less: IsBlankCharacter in readers/cell_parsers.h.)
inline constexpr char kBlank = ' ';

// From `at` on, the first character that is no blank; `end` when there is none.
inline const char* SkipBlanks(const char* at, const char* end) {
  while (at != end && *at == kBlank) ++at;
  return at;
}

// The value of a decimal digit, and above 9 for any other byte: one subtraction of the byte,
// taken unsigned, is both the test and the value of the digit loops.
constexpr unsigned DigitValue(char c) {
  return static_cast<unsigned char>(c) - unsigned{'0'};
}

constexpr bool IsDigit(char c) {
  return DigitValue(c) <= 9;
}

// Eight characters at once, in a word whose lowest byte is the first: true when all eight are
// digits, with `values` the word of their values (a byte each). The word less '0' in every byte
// holds a byte below 10 for each digit; a byte is a digit exactly when it and it plus 0x76 are
// both below 0x80. Where a byte is none, the lowest such byte shows so: no borrow or carry reaches
// it from the digits below it. So the test is exact for the eight as a whole.
inline bool DigitValues(std::uint64_t word, std::uint64_t& values) {
  constexpr std::uint64_t kZeros = 0x3030303030303030, kHighs = 0x8080808080808080;
  values = word - kZeros;
  return ((values | (values + 0x7676767676767676)) & kHighs) == 0;
}

}  // namespace jahrtab
