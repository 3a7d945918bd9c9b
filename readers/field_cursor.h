// Cutting the current input line into tab-separated fields.
//
// Given: a padded line (PaddedLine).
// Returns: its fields by number, taken from left to right, each a view into the line.
// Fails: never: a field beyond the last one is empty (taking a field to the left of the last one
// taken is a fault of the caller, asserted).
//
// The line is a view into the text read last, and a field a view into the line.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>

#include "readers/byte_search.h"

namespace jahrtab {

class ExportFile;
class PaddedCopy;

// A line behind whose end lie at least kLinePadding readable bytes (of any value): the cursor
// loads whole chunks and masks off the bits past the line, with no handling of the line's tail.
// Made only where the padding is kept: by ExportFile, whose buffers hold it behind every line
// (readers/export_file.h), and by PaddedCopy.
inline constexpr std::size_t kLinePadding = 64;
class PaddedLine {
 public:
  std::string_view Text() const { return text_; }

 private:
  friend class ExportFile;
  friend class PaddedCopy;
  explicit PaddedLine(std::string_view text) : text_(text) {}
  std::string_view text_;
};

// A copy of `text` with the padding behind it (of the byte `fill`), for a cursor over a plain
// string.
class PaddedCopy {
 public:
  explicit PaddedCopy(std::string_view text, char fill = '\0') : bytes_(text) {
    bytes_.append(kLinePadding, fill);
  }
  PaddedLine Line() const { return PaddedLine({bytes_.data(), bytes_.size() - kLinePadding}); }

 private:
  std::string bytes_;
};

// A data line walked from left to right by field numbers, counted from 1 as the README lists the
// columns of each export: Field(k) gives the characters between the (k-1)-th tab (the start of
// the line for k = 1) and the k-th tab (the end of the line when there is none). Fields are taken
// in increasing order; the same field can be taken again. A field beyond the last one is empty. The
// line is searched for tabs once, 64 bytes at a time: the cursor keeps the tabs of the chunk it
// stands in as bits and takes the next field's end from the lowest one.
class FieldCursor {
 public:
  explicit FieldCursor(PaddedLine line)
      : line_(line.Text().data()), length_(static_cast<std::ptrdiff_t>(line.Text().size())) {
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
  // Whether field k begins before the line's end (the line has k fields, the last of them not
  // empty, or more): Field(k) taken, so only fields from k on can be taken after it.
  bool Has(unsigned k) {
    Field(k);
    return start_ < length_;
  }

 private:
  static constexpr std::ptrdiff_t kChunk = 64;  // the bytes of one chunk, a bit each in tabs_

  // The tabs of the chunk at chunk_ (which lies before the line's end, or at 0), read past the
  // line into the padding and masked to the line.
  std::uint64_t TabsOfChunk() const {
    const char* const at = line_ + chunk_;
    using namespace byte_search;
    const auto tabs = [at](int block) {
      return std::uint64_t{BlockMatches(LoadBlock(at + block * kBlock), '\t')} << block * kBlock;
    };
    const std::uint64_t bits = (tabs(0) | tabs(1)) | (tabs(2) | tabs(3));
    static_assert(4 * kBlock == kChunk, "a chunk is four blocks");
    const std::ptrdiff_t left = length_ - chunk_;
    return left >= kChunk ? bits : bits & ((std::uint64_t{1} << left) - 1);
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
