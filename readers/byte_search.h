// Searching a byte range for a byte or one of a few.
//
// Given: a byte range (or a block of a padded line) and the bytes looked for.
// Returns: where the first of them stands, or the end.
// Fails: never.
//
// Sixteen bytes at a time (SSE2, which every x86-64 processor has and the converter requires,
// vocabulary/requirements.h), the rest a machine word at a time: the lines of the exports are a
// few hundred bytes long, their fields a few bytes, and a search byte by byte costs as much as the
// rest of the reading.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "vocabulary/requirements.h"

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

inline constexpr std::ptrdiff_t kBlock = 16;

// The 16 bytes at `at`.
inline __m128i LoadBlock(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// A bit for each byte of `block` that equals `byte`, the first byte in the lowest bit.
inline unsigned BlockMatches(__m128i block, unsigned char byte) {
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(byte)))));
}

}  // namespace byte_search

// The first byte `byte` in [from, end), or end.
inline const char* FindByte(const char* from, const char* end, unsigned char byte) {
  using namespace byte_search;
  for (; end - from >= kBlock; from += kBlock) {
    const unsigned marks = BlockMatches(LoadBlock(from), byte);
    if (marks) return from + __builtin_ctz(marks);
  }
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
  // Two blocks a step (a line end lies a few hundred bytes on), their comparisons joined before
  // the one mask that is tested; the mask of each block only for the step that holds a match.
  const __m128i va = _mm_set1_epi8(static_cast<char>(a)), vb = _mm_set1_epi8(static_cast<char>(b)),
                vc = _mm_set1_epi8(static_cast<char>(c));
  const auto matching = [&](__m128i block) {
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, va), _mm_cmpeq_epi8(block, vb)),
                        _mm_cmpeq_epi8(block, vc));
  };
  for (; end - from >= 2 * kBlock; from += 2 * kBlock) {
    const __m128i first = matching(LoadBlock(from));
    const __m128i second = matching(LoadBlock(from + kBlock));
    if (_mm_movemask_epi8(_mm_or_si128(first, second)) != 0) {
      const unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(first)) |
                             static_cast<unsigned>(_mm_movemask_epi8(second)) << kBlock;
      return from + __builtin_ctz(marks);
    }
  }
  if (end - from >= kBlock) {
    const unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(matching(LoadBlock(from))));
    if (marks) return from + __builtin_ctz(marks);
    from += kBlock;
  }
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

// The place of the first `byte` in `text`, or npos: string_view's find without a call into the C
// library, which costs more than the search itself in a cell of a few bytes.
inline std::size_t FindIn(std::string_view text, char byte) {
  const char* const end = text.data() + text.size();
  const char* const at = FindByte(text.data(), end, static_cast<unsigned char>(byte));
  return at == end ? std::string_view::npos : static_cast<std::size_t>(at - text.data());
}

// The place of the first occurrence of the nonempty `word` in `text`, or npos.
inline std::size_t FindIn(std::string_view text, std::string_view word) {
  for (std::size_t from = 0; text.size() - from >= word.size(); ++from) {
    const std::size_t at = FindIn(text.substr(from, text.size() - from - word.size() + 1), word[0]);
    if (at == std::string_view::npos) break;
    from += at;
    std::size_t same = 1;
    while (same < word.size() && text[from + same] == word[same]) ++same;
    if (same == word.size()) return from;
  }
  return std::string_view::npos;
}

}  // namespace jahrtab
