// Searching a byte range a machine word at a time: the lines of the exports are a few hundred
// bytes long, their fields a few bytes, and a search byte by byte costs as much as the rest of
// the reading.
#pragma once

#include <cstdint>
#include <cstring>

namespace jahrtab {

namespace byte_search {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// The word of the 8 bytes at `at`, the first byte in the lowest bits on every target (all of
// them little-endian).
inline std::uint64_t Load(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// A high bit set in each byte of `word` that equals `byte`, and possibly in bytes behind such a
// byte (a borrow runs towards the higher bytes): the lowest set bit is always exact.
inline std::uint64_t Matches(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kOnes * byte);
  return (x - kOnes) & ~x & kHighs;
}

// The index (0 to 7) of the byte of the lowest set high bit.
inline unsigned FirstMarked(std::uint64_t marks) {
  return static_cast<unsigned>(__builtin_ctzll(marks)) / 8;
}

}  // namespace byte_search

// The first byte `byte` in [from, end), or end.
inline const char* FindByte(const char* from, const char* end, unsigned char byte) {
  using namespace byte_search;
  for (; end - from >= 8; from += 8) {
    const std::uint64_t marks = Matches(Load(from), byte);
    if (marks) return from + FirstMarked(marks);
  }
  while (from != end && static_cast<unsigned char>(*from) != byte) ++from;
  return from;
}

// The first of the bytes `a`, `b` and `c` in [from, end), or end.
inline const char* FindAnyOf3(const char* from, const char* end, unsigned char a, unsigned char b,
                              unsigned char c) {
  using namespace byte_search;
  for (; end - from >= 8; from += 8) {
    const std::uint64_t word = Load(from);
    const std::uint64_t marks = Matches(word, a) | Matches(word, b) | Matches(word, c);
    if (marks) return from + FirstMarked(marks);
  }
  for (; from != end; ++from) {
    const auto x = static_cast<unsigned char>(*from);
    if (x == a || x == b || x == c) break;
  }
  return from;
}

}  // namespace jahrtab
