// The byte searches of the line reader and the field cursor: the first match in every range,
// whichever of the block, word and byte loops finds it.
#include "readers/byte_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace jahrtab::testing {
namespace {

// Every range [from, end) of a buffer of 104 bytes (so that a match may stand in either block of a
// step of two blocks of 16, in a single block behind them, in a word of 8 behind the blocks, in
// the bytes behind the words, or nowhere), the buffer drawn
// from a few byte values with the searched ones rare, high bytes among them (a byte of 0x80 or
// more must not match by its sign).
TEST(ByteSearch, FindsTheFirstMatchOfEveryRange) {
  std::mt19937 random(14);
  const unsigned char alphabet[] = {'a', '\t', '\n', '\r', 26, 0xB0, 0x89, 0x8D, 0x9A, 0};
  std::uniform_int_distribution<int> pick(0, 59);
  for (int round = 0; round < 200; ++round) {
    std::vector<char> buffer(104);
    for (char& c : buffer) {
      const int k = pick(random);
      c = static_cast<char>(k < 10 ? alphabet[k] : 'x');
    }
    const char* const base = buffer.data();
    for (std::size_t from = 0; from <= buffer.size(); ++from) {
      for (std::size_t to = from; to <= buffer.size(); ++to) {
        const char* const end = base + to;
        const auto isTab = [](char c) { return c == '\t'; };
        const auto isLineEnd = [](char c) { return c == '\n' || c == '\r' || c == 26; };
        ASSERT_EQ(FindByte(base + from, end, '\t'), std::find_if(base + from, end, isTab))
            << "round " << round << ", range " << from << " to " << to;
        ASSERT_EQ(FindAnyOf3(base + from, end, '\n', '\r', 26),
                  std::find_if(base + from, end, isLineEnd))
            << "round " << round << ", range " << from << " to " << to;
        ASSERT_EQ(FindByte(base + from, end, 0x89),
                  std::find(base + from, end, static_cast<char>(0x89)));
      }
    }
  }
}

// The searches of cells give what string_view's find gives, for one byte and for words (a word
// that begins again inside itself, a text shorter than the word, a match at the very end).
TEST(ByteSearch, FindsInCellsAsStringViewDoes) {
  std::mt19937 random(14);
  const std::string_view words[] = {"Ost", " mag", "aab", "a", "\xB0"};
  std::uniform_int_distribution<int> pick(0, 7);
  for (int round = 0; round < 20000; ++round) {
    std::string text(static_cast<std::size_t>(random() % 40), ' ');
    for (char& c : text) c = "aabOst m\xB0g"[pick(random) + random() % 4];
    for (const std::string_view word : words) {
      ASSERT_EQ(FindIn(text, word), std::string_view(text).find(word)) << text << " / " << word;
    }
    ASSERT_EQ(FindIn(text, ','), std::string_view(text).find(',')) << text;
    ASSERT_EQ(FindIn(text, 'a'), std::string_view(text).find('a')) << text;
  }
}

}  // namespace
}  // namespace jahrtab::testing
