// Windows-1252, the code page of every text inside the converter (the exports as they are read,
// the year file, the messages), and the Unicode forms that other programs save and systems pass:
// UTF-8 and UTF-16. The readers turn UTF-8 and UTF-16 exports into Windows-1252 with it, and the
// platforms convert what they show and what the system hands them.
//
// One rule both ways: every byte has a character and comes back from it. The five bytes the code
// page leaves unassigned (81, 8D, 8F, 90, 9D) stand for U+0081, U+008D, U+008F, U+0090 and
// U+009D, as Windows' own conversion has them; every other code point the code page lacks
// becomes '?'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace jahrtab {

// The character of a Windows-1252 byte. Each is in the Basic Multilingual Plane: one UTF-16 unit.
char32_t UnicodeOfWindows1252(unsigned char byte);

// The Windows-1252 byte of the code point `codePoint`; '?' when the code page lacks it.
char Windows1252Of(char32_t codePoint);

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
CodedCharacter ReadUtf8(const unsigned char* bytes, std::size_t size);

// The UTF-16 character at the front of `units` (`size` >= 1): a unit that is no surrogate, or a
// high surrogate followed by a low one. A surrogate without its partner is malformed (length 1);
// a high surrogate that is the last unit so far has length 0.
CodedCharacter ReadUtf16(const char16_t* units, std::size_t size);

// Appends the UTF-8 sequence of `codePoint` (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

// Writes the UTF-16 units of `codePoint` (at most U+10FFFF) to `units`; returns their number
// (2 beyond U+FFFF: a surrogate pair).
std::size_t Utf16Of(char32_t codePoint, char16_t units[2]);

// Windows-1252 text as UTF-8.
std::string Utf8FromWindows1252(std::string_view text);

}  // namespace jahrtab
