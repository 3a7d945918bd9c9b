// Recognising an export's encoding from its first bytes and transcoding it to Windows-1252, fill
// by fill: every case is read in pieces of every small size into buffers of several sizes, so
// that marks, sequences and UTF-16 units are cut at every place.
#include "readers/export_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/saved_as.h"
#include "tests/unit/memory_platform.h"

namespace jahrtab::testing {
namespace {

// The Windows-1252 text the decoder makes of `bytes` read `piece` bytes at a time into a buffer
// of `capacity` bytes.
std::string Decoded(const std::string& bytes, std::size_t piece, std::size_t capacity) {
  MemoryInput input(bytes, static_cast<std::size_t>(-1), piece);
  ExportDecoder decoder;
  std::string text, buffer(capacity, '\0');
  for (std::size_t filled; (filled = decoder.Fill(input, buffer.data(), capacity)) > 0;) {
    EXPECT_LE(filled, capacity);
    text.append(buffer, 0, filled);
  }
  return text;
}

// The same text for every piece size from 1 to 9 and buffers of 4, 5, 7 and 4096 bytes.
void ExpectDecoded(const std::string& bytes, const std::string& expected, const std::string& what) {
  for (const std::size_t capacity : {4u, 5u, 7u, 4096u}) {
    for (std::size_t piece = 1; piece <= 9; ++piece) {
      EXPECT_EQ(Decoded(bytes, piece, capacity), expected)
          << what << ", pieces of " << piece << ", buffer " << capacity;
    }
  }
}

TEST(ExportDecoder, TranscodesEveryFormOfTheSameText) {
  // Umlauts, the degree sign, the euro sign and typographic quotes are in Windows-1252; Ł, the
  // replacement character and a character beyond U+FFFF (a surrogate pair in UTF-16) are not.
  const std::u32string text = U"Höhe\t-23° 01'\r\n€ „Jahr“ Ł\uFFFD😀 ß\n\u001A after";
  const std::string expected = "H\xF6he\t-23\xB0 01'\r\n\x80 \x84Jahr\x93 \x3F?? \xDF\n\x1A after";
  for (const SavedAs form : {SavedAs::Utf8, SavedAs::Utf8Marked, SavedAs::Utf16Le,
                             SavedAs::Utf16LeMarked, SavedAs::Utf16Be, SavedAs::Utf16BeMarked}) {
    ExpectDecoded(Encoded(text, form), expected, SavedAsName(form));
  }
}

TEST(ExportDecoder, RecognisesTheEncodingFromTheFirstBytes) {
  const struct {
    const char* what;
    std::string bytes, expected;
  } cases[] = {
      {"an empty file", "", ""},
      {"Windows-1252", "H\xF6he 51\xB0\r\n", "H\xF6he 51\xB0\r\n"},
      {"Windows-1252 whose first high byte is a continuation byte, UTF-8 after it",
       "51\xB0 M\xC3\xBCnchen", "51\xB0 M\xC3\xBCnchen"},
      {"Windows-1252 whose first high byte is cut by the end of the file", "ab\xE2\x82",
       "ab\xE2\x82"},
      {"Windows-1252 of fewer than four bytes with a zero", std::string("a\0b", 3),
       std::string("a\0b", 3)},
      {"a zero pattern with a third byte zero", std::string("a\0\0\0x", 5),
       std::string("a\0\0\0x", 5)},
      {"unmarked UTF-8: the first high byte begins a well-formed sequence",
       "ascii first, then M\xC3\xBCnchen 51\xC2\xB0", "ascii first, then M\xFCnchen 51\xB0"},
      {"unmarked UTF-8 with a malformed sequence later", "\xC3\xB6 \xC3x \xFF!", "\xF6 ?x ?!"},
      {"unmarked UTF-16LE", std::string("a\0b\0\xE4\0", 6), "ab\xE4"},
      {"unmarked UTF-16BE", std::string("\0a\0b\0\xE4", 6), "ab\xE4"},
      {"a UTF-8 mark alone", "\xEF\xBB\xBF", ""},
      {"a UTF-16LE mark alone", "\xFF\xFE", ""},
      {"a UTF-16BE mark alone", "\xFE\xFF", ""},
      {"a second mark is text",
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "a",
       "?a"},
  };
  for (const auto& c : cases) ExpectDecoded(c.bytes, c.expected, c.what);
}

TEST(ExportDecoder, TurnsMalformedSequencesIntoQuestionMarks) {
  const std::string utf8 = "\xEF\xBB\xBF", le = "\xFF\xFE";
  const struct {
    const char* what;
    std::string bytes, expected;
  } cases[] = {
      {"a continuation byte alone", utf8 + "a\xB0z", "a?z"},
      {"a sequence broken by an ASCII byte: one mark for its beginning", utf8 + "\xE2\x82x", "?x"},
      {"a sequence cut by the end of the file", utf8 + "ab\xF0\x9F\x98", "ab?"},
      {"an overlong form", utf8 + "\xC0\xAF\xE0\x80\xAF", "?????"},
      {"a surrogate in UTF-8", utf8 + "\xED\xA0\x80", "???"},
      {"beyond U+10FFFF", utf8 + "\xF4\x90\x80\x80", "????"},
      {"bytes that begin nothing", utf8 + "\xF8\xFE\xFF", "???"},
      {"well-formed around broken ones", utf8 + "\xC3\xA4\xC3\xC3\xB6", "\xE4?\xF6"},
      {"a lone high surrogate",
       le + std::string("\x3D\xD8"
                        "a\0",
                        4),
       "?a"},
      {"a lone low surrogate",
       le + std::string("\x00\xDE"
                        "a\0",
                        4),
       "?a"},
      {"two high surrogates and a low one", le + std::string("\x3D\xD8\x3D\xD8\x00\xDE", 6), "??"},
      {"a high surrogate at the end", le + "a" + std::string(1, '\0') + "\x3D\xD8", "a?"},
      {"an odd last byte", le + std::string("a\0b", 3), "a?"},
  };
  for (const auto& c : cases) ExpectDecoded(c.bytes, c.expected, c.what);
}

}  // namespace
}  // namespace jahrtab::testing
