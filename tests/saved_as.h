// Windows-1252 bytes as another program would save the same text: UTF-8 or UTF-16, with or
// without a byte-order mark. The characters of bytes 80-9F are written out below as they look,
// apart from the table of the converter.
#pragma once

#include <string>

namespace jahrtab::testing {

enum class SavedAs { Utf8, Utf8Marked, Utf16Le, Utf16LeMarked, Utf16Be, Utf16BeMarked };

inline const char* SavedAsName(SavedAs form) {
  const char* const names[] = {"UTF-8",    "UTF-8 with mark",   "UTF-16LE", "UTF-16LE with mark",
                               "UTF-16BE", "UTF-16BE with mark"};
  return names[static_cast<int>(form)];
}

// The code points of bytes 80-9F; the five unassigned bytes stand for the same code points.
inline char32_t CodePointOfWindows1252(unsigned char byte) {
  static const std::u32string high = U"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ";
  return byte >= 0x80 && byte <= 0x9F ? high[byte - 0x80] : char32_t{byte};
}

inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

inline void AppendUtf16(std::string& out, char32_t c, bool littleEndian) {
  const auto unit = [&](char32_t u) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += littleEndian ? low : high;
    out += littleEndian ? high : low;
  };
  if (c < 0x10000) {
    unit(c);
  } else {
    unit(0xD800 + ((c - 0x10000) >> 10));
    unit(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
}

// The code points `text` in `form`.
inline std::string Encoded(const std::u32string& text, SavedAs form) {
  std::string out;
  const bool utf8 = form == SavedAs::Utf8 || form == SavedAs::Utf8Marked;
  const bool littleEndian = form == SavedAs::Utf16Le || form == SavedAs::Utf16LeMarked;
  const bool marked = form == SavedAs::Utf8Marked || form == SavedAs::Utf16LeMarked ||
                      form == SavedAs::Utf16BeMarked;
  if (marked) {
    if (utf8) {
      AppendUtf8(out, 0xFEFF);
    } else {
      AppendUtf16(out, 0xFEFF, littleEndian);
    }
  }
  for (const char32_t c : text) {
    if (utf8) {
      AppendUtf8(out, c);
    } else {
      AppendUtf16(out, c, littleEndian);
    }
  }
  return out;
}

// The Windows-1252 bytes `bytes` saved in `form`.
inline std::string SavedFrom1252(const std::string& bytes, SavedAs form) {
  std::u32string text;
  text.reserve(bytes.size());
  for (const char b : bytes) text += CodePointOfWindows1252(static_cast<unsigned char>(b));
  return Encoded(text, form);
}

}  // namespace jahrtab::testing
