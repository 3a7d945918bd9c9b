// The byte searches of the line reader and the field cursor: the first match in every range,
// whichever of the block, word and byte loops finds it.
#include "readers/byte_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace jahrtab::testing {
namespace {

// Every range [from, end) of a buffer of 80 bytes (so that a match may stand in a block of 16, in
// a word of 8 behind the blocks, in the bytes behind the words, or nowhere), the buffer drawn
// from a few byte values with the searched ones rare, high bytes among them (a byte of 0x80 or
// more must not match by its sign).
TEST(ByteSearch, FindsTheFirstMatchOfEveryRange) {
  std::mt19937 random(14);
  const unsigned char alphabet[] = {'a', '\t', '\n', '\r', 26, 0xB0, 0x89, 0x8D, 0x9A, 0};
  std::uniform_int_distribution<int> pick(0, 59);
  for (int round = 0; round < 200; ++round) {
    std::vector<char> buffer(80);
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

}  // namespace
}  // namespace jahrtab::testing
