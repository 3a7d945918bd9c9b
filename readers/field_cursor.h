// Cutting the current input line into tab-separated fields. The line is consumed from the
// front: SkipFields drops fields from its start, TakeField reads the field it now begins with.
// The line is a view into the text read last; skipping only moves the view.
#pragma once

#include <cassert>
#include <string_view>

#include "readers/byte_search.h"

namespace jahrtab {

// The place of the first tab of `line`, or its length.
inline std::size_t FirstTab(std::string_view line) {
  return static_cast<std::size_t>(FindByte(line.data(), line.data() + line.size(), '\t') -
                                  line.data());
}

// n times: drop everything up to and including the first tab, or the whole line when it has no
// tab. Once the line is empty further skips leave it empty.
void SkipFields(std::string_view& line, unsigned n);

// The characters before the first tab, or the whole line when it has none.
std::string_view TakeField(std::string_view line);

// A data line walked from left to right by field numbers, counted from 1 as the README lists the
// columns of each export: Field(k) skips to field k (SkipFields) and takes it (TakeField). Fields
// are taken in increasing order; the same field can be taken again. A field beyond the last one
// is empty. Each tab of the line is searched for once: the cursor keeps the end of the field it
// stands on, from which the next skip goes on.
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view line) : rest_(line), end_(FirstTab(line)) {}

  std::string_view Field(unsigned k) {
    assert(k >= at_ && "fields are taken from left to right");
    for (; at_ < k; ++at_) {
      if (end_ == rest_.size()) {  // the last field: every field behind it is empty
        rest_.remove_prefix(end_);
        end_ = 0;
        at_ = k;
        break;
      }
      rest_.remove_prefix(end_ + 1);
      end_ = FirstTab(rest_);
    }
    return rest_.substr(0, end_);
  }
  // The number of the field taken last (1 before the first).
  unsigned At() const { return at_; }

 private:
  std::string_view rest_;  // the line from field at_ on
  std::size_t end_;        // the end of field at_ in rest_ (its tab, or the end of the line)
  unsigned at_ = 1;
};

}  // namespace jahrtab
