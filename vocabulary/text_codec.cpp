#include "vocabulary/text_codec.h"

#include <iterator>

namespace jahrtab {

namespace {

// The characters of Windows-1252's bytes 80 to 9F (the unassigned ones stand for themselves); the
// other bytes are the code points of the same number.
constexpr char32_t kBytes80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

char32_t UnicodeOfWindows1252(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kBytes80To9F[byte - 0x80] : char32_t{byte};
}

char Windows1252Of(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<char>(codePoint);
  }
  for (std::size_t k = 0; k < std::size(kBytes80To9F); ++k) {
    if (kBytes80To9F[k] == codePoint) return static_cast<char>(0x80 + k);
  }
  return '?';
}

CodedCharacter ReadUtf8(const unsigned char* bytes, std::size_t size) {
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

CodedCharacter ReadUtf16(const char16_t* units, std::size_t size) {
  const char32_t unit = units[0];
  if (IsHighSurrogate(unit)) {
    if (size < 2) return {0, false, 0};
    const char32_t next = units[1];
    if (!IsLowSurrogate(next)) return {1, false, 0};
    return {2, true, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00)};
  }
  if (IsLowSurrogate(unit)) return {1, false, 0};
  return {1, true, unit};
}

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
  units[0] = static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
  units[1] = static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
  return 2;
}

std::string Utf8FromWindows1252(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size() + 16);
  for (const char c : text) AppendUtf8(utf8, UnicodeOfWindows1252(static_cast<unsigned char>(c)));
  return utf8;
}

}  // namespace jahrtab
