// Cutting the current input line into tab-separated fields: the line is a view into the text
// read last, and a field a view into the line.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <string_view>

#include "readers/byte_search.h"

namespace jahrtab {

// A bit for each tab among the 64 bytes at place `chunk` of the line (the first byte in the lowest
// bit), as far as the line goes.
std::uint64_t TabBits(const char* line, std::ptrdiff_t length, std::ptrdiff_t chunk);

// A data line walked from left to right by field numbers, counted from 1 as the README lists the
// columns of each export: Field(k) gives the characters between the (k-1)-th tab (the start of
// the line for k = 1) and the k-th tab (the end of the line when there is none). Fields are taken
// in increasing order; the same field can be taken again. A field beyond the last one is empty. The
// line is searched for tabs once, 64 bytes at a time: the cursor keeps the tabs of the chunk it
// stands in as bits and takes the next field's end from the lowest one.
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view line)
      : line_(line.data()), length_(static_cast<std::ptrdiff_t>(line.size())) {
    tabs_ = TabsOfChunk();
    end_ = NextTab();
  }

  __attribute__((always_inline)) std::string_view Field(unsigned k) {
    assert(k >= at_ && "fields are taken from left to right");
    if (k != at_) {
      // The tab in front of field k: the end of field at_ and the tabs of the fields between.
      // Behind the last tab NextTab gives the end of the line, so every field there is empty.
      std::ptrdiff_t tab = end_;
      for (unsigned between = k - at_ - 1; between > 0; --between) tab = NextTab();
      at_ = k;
      start_ = std::min(tab + 1, length_);
      end_ = NextTab();
    }
    return {line_ + start_, static_cast<std::size_t>(end_ - start_)};
  }
  // The number of the field taken last (1 before the first).
  unsigned At() const { return at_; }

 private:
  static constexpr std::ptrdiff_t kChunk = 64;  // the bytes of TabBits

  std::uint64_t TabsOfChunk() const {
#if defined(__SSE2__)
    // A line of a chunk or more, the usual case, without a call: the chunk's four blocks (its last
    // bytes those of the chunk that ends with the line, their bits moved down to their place).
    if (length_ >= kChunk) {
      const std::ptrdiff_t from = std::min(chunk_, length_ - kChunk);
      const char* at = line_ + from;
      __asm__("" : "+r"(at));  // hidden from the bounds analysis, which warns on paths never taken
      using namespace byte_search;
      const auto bits = [at](int block) {
        return std::uint64_t{BlockMatches(LoadBlock(at + block * kBlock), '\t')} << block * kBlock;
      };
      return ((bits(0) | bits(1)) | (bits(2) | bits(3))) >> (chunk_ - from);
    }
#endif
    return TabBits(line_, length_, chunk_);
  }

  // The place of the next tab behind the one taken last, or the length of the line.
  std::ptrdiff_t NextTab() {
    while (tabs_ == 0) {
      chunk_ += kChunk;
      if (chunk_ >= length_) return length_;
      tabs_ = TabsOfChunk();
    }
    const std::ptrdiff_t tab = chunk_ + __builtin_ctzll(tabs_);
    tabs_ &= tabs_ - 1;
    return tab;
  }

  // Places are counted from the start of the line.
  const char* const line_;
  const std::ptrdiff_t length_;
  std::ptrdiff_t start_ = 0;  // where field at_ begins
  std::ptrdiff_t end_ = 0;    // the end of field at_ (its tab, or the length of the line)
  std::ptrdiff_t chunk_ = 0;  // the chunk whose remaining tabs tabs_ holds
  std::uint64_t tabs_ = 0;
  unsigned at_ = 1;
};

}  // namespace jahrtab
