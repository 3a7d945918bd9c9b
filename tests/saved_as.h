// Windows-1252 bytes as another program would save the same text: UTF-8 or UTF-16, with or
// without a byte-order mark, coded with the converter's codec (whose table its own test checks
// against an independent reference).
#pragma once

#include <string>

#include "vocabulary/text_codec.h"

namespace jahrtab::testing {

enum class SavedAs { Utf8, Utf8Marked, Utf16Le, Utf16LeMarked, Utf16Be, Utf16BeMarked };

inline const char* SavedAsName(SavedAs form) {
  const char* const names[] = {"UTF-8",    "UTF-8 with mark",   "UTF-16LE", "UTF-16LE with mark",
                               "UTF-16BE", "UTF-16BE with mark"};
  return names[static_cast<int>(form)];
}

inline void AppendUtf16(std::string& out, char32_t c, bool littleEndian) {
  char16_t units[2];
  const std::size_t count = Utf16Of(c, units);
  for (std::size_t k = 0; k < count; ++k) {
    const char high = static_cast<char>(units[k] >> 8), low = static_cast<char>(units[k] & 0xFF);
    out += littleEndian ? low : high;
    out += littleEndian ? high : low;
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
  for (const char b : bytes) text += UnicodeOfWindows1252(static_cast<unsigned char>(b));
  return Encoded(text, form);
}

}  // namespace jahrtab::testing
