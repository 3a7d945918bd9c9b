// Cutting the current input line into tab-separated fields. The line is consumed from the
// front: SkipFields drops fields from its start, TakeField reads the field it now begins with.
// The line is a view into the text read last; skipping only moves the view.
#pragma once

#include <cassert>
#include <string_view>

namespace jahrtab {

// n times: drop everything up to and including the first tab, or the whole line when it has no
// tab. Once the line is empty further skips leave it empty.
void SkipFields(std::string_view& line, unsigned n);

// The characters before the first tab, or the whole line when it has none.
std::string_view TakeField(std::string_view line);

// A data line walked from left to right by field numbers, counted from 1 as the README lists the
// columns of each export: Field(k) skips to field k (SkipFields) and takes it (TakeField). Fields
// are taken in increasing order; the same field can be taken again. A field beyond the last one
// is empty.
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view line) : rest_(line) {}

  std::string_view Field(unsigned k) {
    assert(k >= at_ && "fields are taken from left to right");
    SkipFields(rest_, k - at_);
    at_ = k;
    return TakeField(rest_);
  }
  // The number of the field taken last (1 before the first).
  unsigned At() const { return at_; }

 private:
  std::string_view rest_;  // the line from field at_ on
  unsigned at_ = 1;
};

}  // namespace jahrtab
