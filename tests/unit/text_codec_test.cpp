// The codec of Windows-1252, UTF-8 and UTF-16: all 256 bytes both ways against a reference made
// apart from the converter (in the Windows build also against the system's own conversion of code
// page 1252), and the coding of UTF-8 and UTF-16 at the edges of their ranges.
#include "vocabulary/text_codec.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace jahrtab::testing {
namespace {

// The UTF-8 of the bytes 80 to FF, made with Python's cp1252 codec, which leaves the five bytes
// 81, 8D, 8F, 90 and 9D undefined; those are the code points of the same number, as Windows
// converts them:
//   "".join(bytes([b]).decode("cp1252", errors="ignore") or chr(b)
//           for b in range(0x80, 0x100)).encode("utf-8")
// (The bytes below 80 are ASCII, the same in all three.)
const std::string kUtf8Of80ToFF =
    "\xE2\x82\xAC\xC2\x81\xE2\x80\x9A\xC6\x92\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\xA0\xE2\x80\xA1"
    "\xCB\x86\xE2\x80\xB0\xC5\xA0\xE2\x80\xB9\xC5\x92\xC2\x8D\xC5\xBD\xC2\x8F"
    "\xC2\x90\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA2\xE2\x80\x93\xE2\x80\x94"
    "\xCB\x9C\xE2\x84\xA2\xC5\xA1\xE2\x80\xBA\xC5\x93\xC2\x9D\xC5\xBE\xC5\xB8"
    "\xC2\xA0\xC2\xA1\xC2\xA2\xC2\xA3\xC2\xA4\xC2\xA5\xC2\xA6\xC2\xA7"
    "\xC2\xA8\xC2\xA9\xC2\xAA\xC2\xAB\xC2\xAC\xC2\xAD\xC2\xAE\xC2\xAF"
    "\xC2\xB0\xC2\xB1\xC2\xB2\xC2\xB3\xC2\xB4\xC2\xB5\xC2\xB6\xC2\xB7"
    "\xC2\xB8\xC2\xB9\xC2\xBA\xC2\xBB\xC2\xBC\xC2\xBD\xC2\xBE\xC2\xBF"
    "\xC3\x80\xC3\x81\xC3\x82\xC3\x83\xC3\x84\xC3\x85\xC3\x86\xC3\x87"
    "\xC3\x88\xC3\x89\xC3\x8A\xC3\x8B\xC3\x8C\xC3\x8D\xC3\x8E\xC3\x8F"
    "\xC3\x90\xC3\x91\xC3\x92\xC3\x93\xC3\x94\xC3\x95\xC3\x96\xC3\x97"
    "\xC3\x98\xC3\x99\xC3\x9A\xC3\x9B\xC3\x9C\xC3\x9D\xC3\x9E\xC3\x9F"
    "\xC3\xA0\xC3\xA1\xC3\xA2\xC3\xA3\xC3\xA4\xC3\xA5\xC3\xA6\xC3\xA7"
    "\xC3\xA8\xC3\xA9\xC3\xAA\xC3\xAB\xC3\xAC\xC3\xAD\xC3\xAE\xC3\xAF"
    "\xC3\xB0\xC3\xB1\xC3\xB2\xC3\xB3\xC3\xB4\xC3\xB5\xC3\xB6\xC3\xB7"
    "\xC3\xB8\xC3\xB9\xC3\xBA\xC3\xBB\xC3\xBC\xC3\xBD\xC3\xBE\xC3\xBF";

// The reference's characters, one per byte 00 to FF.
std::u32string ReferenceCharacters() {
  std::u32string characters;
  for (char32_t c = 0; c < 0x80; ++c) characters += c;
  const auto* bytes = reinterpret_cast<const unsigned char*>(kUtf8Of80ToFF.data());
  for (std::size_t at = 0; at < kUtf8Of80ToFF.size();) {
    // Two or three bytes each (no byte of the code page is beyond U+FFFF).
    const unsigned lead = bytes[at];
    if (lead < 0xE0) {
      characters += char32_t{(lead & 0x1Fu) << 6 | (bytes[at + 1] & 0x3Fu)};
      at += 2;
    } else {
      characters +=
          char32_t{(lead & 0x0Fu) << 12 | (bytes[at + 1] & 0x3Fu) << 6 | (bytes[at + 2] & 0x3Fu)};
      at += 3;
    }
  }
  return characters;
}

CodedCharacter ReadUnits(const std::u16string& units) {
  return ReadUtf16([&units](std::size_t k) { return units.at(k); }, units.size());
}

TEST(TextCodec, WalksAll256BytesThroughUnicodeAndBack) {
  const std::u32string reference = ReferenceCharacters();
  ASSERT_EQ(reference.size(), 256u);
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);

  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    EXPECT_EQ(UnicodeOfWindows1252(b), reference[b]) << std::hex << byte;
    EXPECT_EQ(static_cast<unsigned char>(Windows1252Of(reference[b])), b) << std::hex << byte;
    // Through UTF-8 and UTF-16 and back.
    std::string utf8;
    AppendUtf8(utf8, UnicodeOfWindows1252(b));
    const CodedCharacter fromUtf8 =
        ReadUtf8(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
    EXPECT_TRUE(fromUtf8.wellFormed && fromUtf8.length == utf8.size()) << std::hex << byte;
    EXPECT_EQ(static_cast<unsigned char>(Windows1252Of(fromUtf8.codePoint)), b) << std::hex << byte;
    char16_t units[2];
    ASSERT_EQ(Utf16Of(UnicodeOfWindows1252(b), units), 1u) << std::hex << byte;
    const CodedCharacter fromUtf16 = ReadUtf16([&units](std::size_t k) { return units[k]; }, 1);
    EXPECT_TRUE(fromUtf16.wellFormed && fromUtf16.length == 1) << std::hex << byte;
    EXPECT_EQ(static_cast<unsigned char>(Windows1252Of(fromUtf16.codePoint)), b)
        << std::hex << byte;
  }
  EXPECT_EQ(Utf8FromWindows1252(all), all.substr(0, 0x80) + kUtf8Of80ToFF);
}

#ifdef _WIN32
// The system's conversions of code page 1252, as the Windows program used them before it had the
// codec: every byte to UTF-16, and every UTF-16 unit that is no surrogate back, '?' where the
// code page lacks the character (no best fit: "Ω" is no "O").
TEST(TextCodec, AgreesWithTheSystemsConversionOfCodePage1252) {
  for (int byte = 0; byte < 256; ++byte) {
    const char narrow = static_cast<char>(byte);
    wchar_t wide = 0;
    ASSERT_EQ(MultiByteToWideChar(1252, 0, &narrow, 1, &wide, 1), 1) << byte;
    EXPECT_EQ(static_cast<char32_t>(wide), UnicodeOfWindows1252(static_cast<unsigned char>(byte)))
        << std::hex << byte;
  }
  for (unsigned unit = 1; unit < 0x10000; ++unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    const wchar_t wide = static_cast<wchar_t>(unit);
    char narrow = 0;
    ASSERT_EQ(WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, &wide, 1, &narrow, 1, "?", nullptr),
              1)
        << std::hex << unit;
    EXPECT_EQ(narrow, Windows1252Of(unit)) << std::hex << unit;
  }
}
#endif

TEST(TextCodec, GivesAQuestionMarkForEveryCodePointTheCodePageLacks) {
  // C1 controls other than the five, the first code points past Latin-1, a euro sign's
  // neighbour, the byte-order mark, the replacement character, a character beyond U+FFFF.
  for (const char32_t missing :
       {0x80u, 0x9Bu, 0x9Fu, 0x100u, 0x141u, 0x20ADu, 0xFEFFu, 0xFFFDu, 0x1F600u, 0x10FFFFu}) {
    EXPECT_EQ(Windows1252Of(missing), '?') << std::hex << missing;
  }
}

TEST(TextCodec, CodesUtf8AndUtf16AtTheEdgesOfTheirRanges) {
  const struct {
    char32_t codePoint;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {0x7F, "\x7F", u"\u007F"},
      {0x80, "\xC2\x80", u"\u0080"},
      {0x7FF, "\xDF\xBF", u"\u07FF"},
      {0x800, "\xE0\xA0\x80", u"\u0800"},
      {0xD7FF, "\xED\x9F\xBF", u"\uD7FF"},
      {0xE000, "\xEE\x80\x80", u"\uE000"},
      {0xFFFF, "\xEF\xBF\xBF", u"\uFFFF"},
      {0x10000, "\xF0\x90\x80\x80", u"\U00010000"},
      {0x1F600, "\xF0\x9F\x98\x80", u"\U0001F600"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
  };
  for (const auto& c : cases) {
    std::string utf8;
    AppendUtf8(utf8, c.codePoint);
    EXPECT_EQ(utf8, c.utf8) << std::hex << c.codePoint;
    const CodedCharacter read8 =
        ReadUtf8(reinterpret_cast<const unsigned char*>(c.utf8.data()), c.utf8.size());
    EXPECT_TRUE(read8.wellFormed && read8.length == c.utf8.size() && read8.codePoint == c.codePoint)
        << std::hex << c.codePoint;
    char16_t units[2];
    EXPECT_EQ(std::u16string(units, Utf16Of(c.codePoint, units)), c.utf16)
        << std::hex << c.codePoint;
    const CodedCharacter read16 = ReadUnits(c.utf16);
    EXPECT_TRUE(read16.wellFormed && read16.length == c.utf16.size() &&
                read16.codePoint == c.codePoint)
        << std::hex << c.codePoint;
  }
}

TEST(TextCodec, JudgesMalformedAndCutSequences) {
  const struct {
    const char* what;
    std::string bytes;
    std::size_t length;  // 0: cut, to be judged with more bytes
  } utf8[] = {
      {"a continuation byte alone", "\x80", 1},
      {"an overlong lead", "\xC0\xAF", 1},
      {"an overlong three-byte form", "\xE0\x9F\xBF", 1},
      {"a surrogate", "\xED\xA0\x80", 1},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 1},
      {"a lead byte that begins nothing", "\xF5\x80", 1},
      {"a sequence broken after two bytes", "\xE2\x82x", 2},
      {"a sequence cut after three of four bytes", "\xF0\x9F\x98", 0},
  };
  for (const auto& c : utf8) {
    const CodedCharacter read =
        ReadUtf8(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
    EXPECT_FALSE(read.wellFormed) << c.what;
    EXPECT_EQ(read.length, c.length) << c.what;
  }
  const struct {
    const char* what;
    std::u16string units;
    std::size_t length;
  } utf16[] = {
      {"a low surrogate alone", u"\xDE00x", 1},
      {"a high surrogate before no low one", u"\xD83Dx", 1},
      {"two high surrogates", u"\xD83D\xD83D", 1},
      {"a high surrogate that is the last unit so far", u"\xD83D", 0},
  };
  for (const auto& c : utf16) {
    const CodedCharacter read = ReadUnits(c.units);
    EXPECT_FALSE(read.wellFormed) << c.what;
    EXPECT_EQ(read.length, c.length) << c.what;
  }
}

// A whole text walked character by character: each malformed piece is one character, and so is
// a sequence cut by the end of the text.
TEST(TextCodec, WalksAWholeTextCharacterByCharacter) {
  const auto walked8 = [](const std::string& text) {
    std::string pieces;
    ForEachUtf8Character(text, [&](const CodedCharacter& character, std::size_t from) {
      pieces += (character.wellFormed ? "+" : "-") + std::to_string(from) + ":" +
                std::to_string(character.length) + " ";
    });
    return pieces;
  };
  EXPECT_EQ(walked8("a\xC3\xA4\xC3"
                    "A\xE2\x82"),
            "+0:1 +1:2 -3:1 +4:1 -5:2 ");
  EXPECT_EQ(walked8(""), "");
  const auto walked16 = [](const std::u16string& units) {
    std::string pieces;
    ForEachUtf16Character([&units](std::size_t k) { return units[k]; }, units.size(),
                          [&](const CodedCharacter& character, std::size_t from) {
                            pieces += (character.wellFormed ? "+" : "-") + std::to_string(from) +
                                      ":" + std::to_string(character.length) + " ";
                          });
    return pieces;
  };
  EXPECT_EQ(walked16(u"a\xD83D\xDE00\xDE00\xD83D"), "+0:1 +1:2 -3:1 -4:1 ");
}

}  // namespace
}  // namespace jahrtab::testing
