// Cutting the current input line into tab-separated fields. The line is consumed from the
// front: SkipFields drops fields from its start, TakeField reads the field it now begins with.
// The line is a view into the text read last; skipping only moves the view.
#pragma once

#include <string_view>

namespace jahrtab {

// n times: drop everything up to and including the first tab, or the whole line when it has no
// tab. Once the line is empty further skips leave it empty.
void SkipFields(std::string_view& line, unsigned n);

// The characters before the first tab, or the whole line when it has none.
std::string_view TakeField(std::string_view line);

}  // namespace jahrtab
