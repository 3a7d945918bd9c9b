// The field cursor: fields cut from the current input line by their numbers.
#include "readers/field_cursor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace jahrtab::testing {
namespace {

// Field k of `line` as the README counts the fields: the line split at every tab, an empty
// field for a number beyond the last one.
std::string_view FieldBySplitting(std::string_view line, unsigned k) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  for (std::size_t at = 0; at <= line.size(); ++at) {
    if (at == line.size() || line[at] == '\t') {
      fields.push_back(line.substr(from, at - from));
      from = at + 1;
    }
  }
  return k <= fields.size() ? fields[k - 1] : std::string_view();
}

TEST(FieldCursor, SkipsAndTakesFields) {
  // No length limit on fields.
  const std::string longLine = std::string(1000, 'x') + "\tnext";
  const struct {
    std::string_view line;
    unsigned field;
    std::string_view expected;
  } cases[] = {
      {"A\tB\tC", 3, "C"},
      {"A\tB\tC", 6, ""},  // beyond the last field
      {"A\t\tC", 2, ""},   // two adjacent tabs enclose an empty field
      {"A\t\tC", 3, "C"},
      {"no tab here", 1, "no tab here"},
      {"\tstarts with a tab", 1, ""},
      {"\tstarts with a tab", 2, "starts with a tab"},
      {"", 1, ""},
      {"", 2, ""},
      {longLine, 2, "next"},
      {longLine, 1, std::string_view(longLine).substr(0, 1000)},
  };
  for (const auto& c : cases) {
    const PaddedCopy padded(c.line);
    FieldCursor cursor(padded.Line());
    EXPECT_EQ(cursor.Field(c.field), c.expected) << "field " << c.field << " of '" << c.line << "'";
  }
}

TEST(FieldCursor, TakesFieldsByTheirNumbers) {
  const PaddedCopy text("A\tB\t\tD");
  FieldCursor line(text.Line());
  EXPECT_EQ(line.Field(1), "A");
  EXPECT_EQ(line.Field(2), "B");
  EXPECT_EQ(line.Field(2), "B") << "a field taken twice";
  EXPECT_EQ(line.At(), 2u);
  EXPECT_EQ(line.Field(3), "") << "two adjacent tabs";
  EXPECT_EQ(line.Field(4), "D");
  EXPECT_EQ(line.Field(9), "") << "beyond the last field";
  const PaddedCopy numbers("1\t2\t3\t4\t5\t6\t7");
  FieldCursor skipping(numbers.Line());
  EXPECT_EQ(skipping.Field(7), "7") << "straight to a later field";
}

// Whether a line reaches a field, also behind the 64 bytes of the first chunk: a field that begins
// before the line's end, empty or not; not the empty field behind a last tab.
TEST(FieldCursor, TellsWhetherALineReachesAField) {
  const std::string far(70, 'x');
  const struct {
    std::string line;
    unsigned field;
    bool has;
  } cases[] = {
      {"a\tb\tc", 3, true},
      {"a\tb\tc", 4, false},
      {"a\tb\t", 3, false},
      {"a\tb\t\td", 3, true},
      {"a", 1, true},
      {"", 1, false},
      {far + "\t" + far, 2, true},
      {far + "\t" + far + "\t", 3, false},
      {far + "\ty", 3, false},
  };
  for (const auto& c : cases) {
    const PaddedCopy padded(c.line, '\t');
    FieldCursor line(padded.Line());
    EXPECT_EQ(line.Has(c.field), c.has) << c.line.size() << " bytes, field " << c.field;
  }
}

// The cursor finds its tabs 64 bytes at a time, reading past the line's end into its padding: lines
// of every length around those blocks (some of a few hundred bytes), tabs at random places and in
// runs, and fields taken in random increasing order (some twice, some beyond the last), each
// compared with the field of the line split at its tabs.
TEST(FieldCursor, AgreesWithSkippingOnLinesOfEveryLength) {
  std::mt19937 random(16);
  for (int n = 0; n < 20000; ++n) {
    const std::size_t length = n % 8 == 0 ? random() % 300 : random() % 70;
    const unsigned tabShare = 1 + random() % 8;  // one byte in tabShare is a tab
    std::string text;
    for (std::size_t k = 0; k < length; ++k) {
      text += random() % tabShare == 0 ? '\t' : static_cast<char>('a' + random() % 26);
    }
    // Padding of tabs behind the line, which the cursor must not take for part of it.
    const PaddedCopy padded(text, '\t');
    const std::string_view line = text;
    FieldCursor cursor(padded.Line());
    unsigned field = 1;
    while (field < 140) {
      ASSERT_EQ(cursor.Field(field), FieldBySplitting(line, field))
          << "field " << field << " of '" << text << "'";
      ASSERT_EQ(cursor.At(), field);
      field += n % 8 == 0 ? random() % 9 : random() % 4;  // 0: the same field again
    }
  }
}

}  // namespace
}  // namespace jahrtab::testing
