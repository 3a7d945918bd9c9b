#include "readers/field_cursor.h"

namespace jahrtab {

std::uint64_t TabBits(const char* line, std::ptrdiff_t length, std::ptrdiff_t chunk) {
  constexpr std::ptrdiff_t kBlock = 16;
  std::uint64_t tabs = 0;
  for (std::ptrdiff_t block = chunk; block < length && block < chunk + 64; block += kBlock) {
#if defined(__SSE2__)
    // A line of a block or more: its blocks, the last bytes those of the block that ends with the
    // line, their bits moved down to their place.
    if (length >= kBlock) {
      const std::ptrdiff_t from = std::min(block, length - kBlock);
      const unsigned bits = byte_search::BlockMatches(byte_search::LoadBlock(line + from), '\t');
      tabs |= std::uint64_t{bits >> (block - from)} << (block - chunk);
      continue;
    }
#endif
    for (std::ptrdiff_t i = block; i < length && i < block + kBlock; ++i) {
      if (line[i] == '\t') tabs |= std::uint64_t{1} << (i - chunk);
    }
  }
  return tabs;
}

}  // namespace jahrtab
