// Windows-1252, the code page of every text inside the converter, and UTF-8 and UTF-16.
//
// Given: Windows-1252 bytes, or a UTF-8 or UTF-16 text.
// Returns: its characters, and their bytes or units in the other form.
// Fails: never: a malformed sequence is read as one character the caller makes '?', and every code
// point the code page lacks becomes '?'.
//
// Windows-1252 is the form of the exports as they are read, of the year file and of the messages;
// UTF-8 and UTF-16 are the forms that other programs save and systems pass. The readers turn UTF-8
// and UTF-16 exports into Windows-1252 with it, and the platforms convert what they show and what
// the system hands them.
//
// One rule both ways: every byte has a character and comes back from it. The five bytes the code
// page leaves unassigned (81, 8D, 8F, 90, 9D) stand for U+0081, U+008D, U+008F, U+0090 and
// U+009D, as Windows' own conversion has them.
//
// What the readers call for every character of an export is inline, here.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace jahrtab {

// The characters of Windows-1252's bytes 80 to 9F (the unassigned ones stand for themselves); the
// other bytes are the code points of the same number.
inline constexpr char32_t kWindows1252Bytes80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The letters A to Z made a to z; every other byte stays (the letters of the file names, codes
// and marks that match in any letter case are ASCII).
constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The character of a Windows-1252 byte. Each is in the Basic Multilingual Plane: one UTF-16 unit.
inline char32_t UnicodeOfWindows1252(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kWindows1252Bytes80To9F[byte - 0x80] : char32_t{byte};
}

// The Windows-1252 byte of the code point `codePoint`; '?' when the code page lacks it.
inline char Windows1252Of(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<char>(codePoint);
  if (codePoint >= 0xA0 && codePoint <= 0xFF) return static_cast<char>(codePoint);
  for (std::size_t k = 0; k < std::size(kWindows1252Bytes80To9F); ++k) {
    if (kWindows1252Bytes80To9F[k] == codePoint) return static_cast<char>(0x80 + k);
  }
  return '?';
}

// One character read from the front of some UTF-8 or UTF-16 text.
struct CodedCharacter {
  // The bytes (UTF-8) or units (UTF-16) it takes: the whole sequence when well formed, else its
  // longest well-formed beginning, at least the first. 0 when the text ends before it could be
  // judged (a sequence cut at the end of what is there so far).
  std::size_t length;
  bool wellFormed;
  char32_t codePoint;  // when well formed
};

// The UTF-8 sequence at the front of `bytes` (`size` >= 1): a byte below 80, or a lead byte C2-F4
// followed by the continuation bytes 80-BF it asks for, without overlong forms (E0 takes A0-BF
// second, F0 90-BF), surrogates (ED takes 80-9F) or code points above 10FFFF (F4 takes 80-8F).
inline CodedCharacter ReadUtf8(const unsigned char* bytes, std::size_t size) {
  const unsigned lead = bytes[0];
  if (lead < 0x80) return {1, true, lead};
  std::size_t length = 0;
  char32_t codePoint = 0;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false, 0};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k == size) return {0, false, 0};
    const unsigned next = bytes[k];
    if (next < low || next > high) return {k, false, 0};
    codePoint = codePoint << 6 | (next & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return {length, true, codePoint};
}

// The UTF-16 character at the front of some units, `size` (>= 1) of them known so far, unit k
// given by `unitAt(k)` (asked for the second only after a high surrogate): a unit that is no
// surrogate, or a high surrogate followed by a low one. A surrogate without its partner is
// malformed (length 1); a high surrogate that is the last unit so far has length 0.
template <typename UnitAt>
CodedCharacter ReadUtf16(const UnitAt& unitAt, std::size_t size) {
  const char32_t unit = static_cast<char16_t>(unitAt(std::size_t{0}));
  if (unit < 0xD800 || unit > 0xDFFF) return {1, true, unit};
  if (unit > 0xDBFF) return {1, false, 0};  // a low surrogate first
  if (size < 2) return {0, false, 0};
  const char32_t next = static_cast<char16_t>(unitAt(std::size_t{1}));
  if (next < 0xDC00 || next > 0xDFFF) return {1, false, 0};
  return {2, true, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00)};
}

// Calls `take(character, from)` for each character of the whole UTF-8 text `text`, in order: a
// well-formed sequence, or the longest well-formed beginning of one (at least a byte); a sequence
// cut by the end of the text is one malformed character up to that end. `from` is its first byte;
// `character.length` its bytes.
template <typename Take>
void ForEachUtf8Character(std::string_view text, const Take& take) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t at = 0;
  while (at < text.size()) {
    CodedCharacter character = ReadUtf8(bytes + at, text.size() - at);
    if (character.length == 0) character.length = text.size() - at;
    take(character, at);
    at += character.length;
  }
}

// The same for the whole UTF-16 text of `size` units, unit k given by `unitAt(k)`: a unit that is
// no surrogate, a surrogate pair, or a surrogate without its partner (one malformed unit).
template <typename UnitAt, typename Take>
void ForEachUtf16Character(const UnitAt& unitAt, std::size_t size, const Take& take) {
  std::size_t at = 0;
  while (at < size) {
    CodedCharacter character =
        ReadUtf16([&unitAt, at](std::size_t k) { return unitAt(at + k); }, size - at);
    if (character.length == 0) character.length = 1;  // a high surrogate as the last unit
    take(character, at);
    at += character.length;
  }
}

// Appends the UTF-8 sequence of `codePoint` (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

// Writes the UTF-16 units of `codePoint` (at most U+10FFFF) to `units`; returns their number
// (2 beyond U+FFFF: a surrogate pair).
std::size_t Utf16Of(char32_t codePoint, char16_t units[2]);

// Windows-1252 text as UTF-8.
std::string Utf8FromWindows1252(std::string_view text);

}  // namespace jahrtab
