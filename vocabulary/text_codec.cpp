/*
 * Encodes code points as UTF-8 or UTF-16, and converts Windows-1252 text byte by byte through the
 * header's table and AppendUtf8.
 */
#include "vocabulary/text_codec.h"

namespace jahrtab {

void AppendUtf8(std::string& out, char32_t codePoint) {
  const auto continuation = [codePoint](unsigned shift) {
    return static_cast<char>(0x80 | (codePoint >> shift & 0x3F));
  };
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | codePoint >> 6);
    out += continuation(0);
  } else if (codePoint < 0x10000) {
    // U+20AC gives E2 82 AC: the top 4 bits, then two groups of 6.
    out += static_cast<char>(0xE0 | codePoint >> 12);
    out += continuation(6);
    out += continuation(0);
  } else {
    out += static_cast<char>(0xF0 | codePoint >> 18);
    out += continuation(12);
    out += continuation(6);
    out += continuation(0);
  }
}

std::size_t Utf16Of(char32_t codePoint, char16_t units[2]) {
  if (codePoint < 0x10000) {
    units[0] = static_cast<char16_t>(codePoint);
    return 1;
  }
  // U+1F600 leaves F600 after the subtraction: its upper bits 3D give D83D, its lower ten bits 200
  // give DE00.
  units[0] = static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
  units[1] = static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
  return 2;
}

std::string Utf8FromWindows1252(std::string_view text) {
  std::string utf8;
  // A byte can become three in UTF-8 (80 is U+20AC), so the string may still grow.
  utf8.reserve(text.size() + 16);
  for (const char c : text) AppendUtf8(utf8, UnicodeOfWindows1252(static_cast<unsigned char>(c)));
  return utf8;
}

}  // namespace jahrtab
