#include "readers/field_cursor.h"

namespace jahrtab {

unsigned TabBits(const char* line, std::ptrdiff_t length, std::ptrdiff_t block) {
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

}  // namespace jahrtab
