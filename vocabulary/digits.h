// The decimal digits and the blank of the texts that become numbers, dates and times.
//
// Given: a byte, or eight bytes in a word.
// Returns: whether it is a digit and its value, the character of a digit, the first byte that is
// no blank.
// Fails: never.
//
// Every loop that reads or writes decimal digits, and every skip of blanks around a number, takes
// them from here: what a digit is and what a blank is is said once.
#pragma once

#include <cstdint>

namespace jahrtab {

// The blank around a number, code 32 alone: the conversions skip it in front of a number and
// behind it, and nothing else (and a 12-hour time has it before AM or PM). (A line or a cell blank
// as a whole may hold any character of this code or less: IsBlankCharacter in
// readers/cell_parsers.h.)
inline constexpr char kBlank = ' ';

// From `at` on, the first character that is no blank; `end` when there is none.
inline const char* SkipBlanks(const char* at, const char* end) {
  while (at != end && *at == kBlank) ++at;
  return at;
}

// The digit 0; the digits 0 to 9 follow it in every code page of the converter.
inline constexpr char kZeroDigit = '0';

// The value of a decimal digit, and above 9 for any other byte: one subtraction of the byte,
// taken unsigned, is both the test and the value of the digit loops.
constexpr unsigned DigitValue(char c) {
  return static_cast<unsigned char>(c) - unsigned{kZeroDigit};
}

constexpr bool IsDigit(char c) {
  return DigitValue(c) <= 9;
}

// The digit of `value`, 0 to 9.
constexpr char DigitCharacter(unsigned value) {
  return static_cast<char>(kZeroDigit + value);
}

// Eight digits 0 in a word, a byte each: a word of digit values (a byte each) plus this is their
// text, and the bytes of a word that are no digits (a date's points, a time's colon) are made
// zeros for DigitValues by WithZeros.
inline constexpr std::uint64_t kZeroDigits =
    0x0101010101010101 * static_cast<unsigned char>(kZeroDigit);

// `word` with each byte that is set in `mask` replaced by a digit 0.
constexpr std::uint64_t WithZeros(std::uint64_t word, std::uint64_t mask) {
  return (word & ~mask) | (kZeroDigits & mask);
}

// Eight characters at once, in a word whose lowest byte is the first: true when all eight are
// digits, with `values` the word of their values (a byte each). The word less '0' in every byte
// holds a byte below 10 for each digit; a byte is a digit exactly when it and it plus 0x76 are
// both below 0x80. Where a byte is none, the lowest such byte shows so: no borrow or carry reaches
// it from the digits below it. So the test is exact for the eight as a whole.
inline bool DigitValues(std::uint64_t word, std::uint64_t& values) {
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  values = word - kZeroDigits;
  return ((values | (values + 0x7676767676767676)) & kHighs) == 0;
}

}  // namespace jahrtab
