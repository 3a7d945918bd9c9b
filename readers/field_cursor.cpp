#include "readers/field_cursor.h"

namespace jahrtab {

namespace {

// The tabs among the 16 bytes at place `block` of the line, as far as the line goes.
unsigned BlockTabBits(const char* line, std::ptrdiff_t length, std::ptrdiff_t block) {
  constexpr std::ptrdiff_t kBlock = 16;
  const std::ptrdiff_t left = length - block;
#if defined(__SSE2__)
  using namespace byte_search;
  if (left >= kBlock) return BlockMatches(LoadBlock(line + block), '\t');
  // The last bytes of a line of a block or more: the block that ends with the line, its bits
  // moved down to the place of `block`.
  if (length >= kBlock) {
    return BlockMatches(LoadBlock(line + length - kBlock), '\t') >>
           static_cast<unsigned>(kBlock - left);
  }
#endif
  unsigned tabs = 0;
  for (std::ptrdiff_t i = 0; i < left && i < kBlock; ++i) {
    if (line[block + i] == '\t') tabs |= 1u << i;
  }
  return tabs;
}

}  // namespace

std::uint64_t TabBits(const char* line, std::ptrdiff_t length, std::ptrdiff_t chunk) {
  std::uint64_t tabs = 0;
  for (std::ptrdiff_t block = 0; block < 64 && chunk + block < length; block += 16)
    tabs |= std::uint64_t{BlockTabBits(line, length, chunk + block)} << block;
  return tabs;
}

}  // namespace jahrtab
