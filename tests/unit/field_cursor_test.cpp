// The field cursor: fields cut from the current input line, by skips and by field numbers.
#include "readers/field_cursor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace jahrtab::testing {
namespace {

TEST(FieldCursor, SkipsAndTakesFields) {
  std::string_view line = "A\tB\tC";
  SkipFields(line, 2);
  EXPECT_EQ(line, "C");
  line = "A\tB\tC";
  SkipFields(line, 5);
  EXPECT_EQ(line, "");
  line = "A\t\tC";
  SkipFields(line, 1);
  EXPECT_EQ(TakeField(line), "") << "two adjacent tabs enclose an empty field";
  SkipFields(line, 0);
  EXPECT_EQ(line, "\tC");
  EXPECT_EQ(TakeField("no tab here"), "no tab here");
  EXPECT_EQ(TakeField("\tstarts with a tab"), "");
  EXPECT_EQ(TakeField(""), "");
  // No length limit on fields.
  std::string longLine(1000, 'x');
  longLine += "\tnext";
  std::string_view view = longLine;
  SkipFields(view, 1);
  EXPECT_EQ(TakeField(view), "next");
}

TEST(FieldCursor, TakesFieldsByTheirNumbers) {
  FieldCursor line("A\tB\t\tD");
  EXPECT_EQ(line.Field(1), "A");
  EXPECT_EQ(line.Field(2), "B");
  EXPECT_EQ(line.Field(2), "B") << "a field taken twice";
  EXPECT_EQ(line.At(), 2u);
  EXPECT_EQ(line.Field(3), "") << "two adjacent tabs";
  EXPECT_EQ(line.Field(4), "D");
  EXPECT_EQ(line.Field(9), "") << "beyond the last field";
  FieldCursor skipping("1\t2\t3\t4\t5\t6\t7");
  EXPECT_EQ(skipping.Field(7), "7") << "straight to a later field";
}

// The cursor finds its tabs sixteen bytes at a time, with the last block of a line taken from the
// line's end: lines of every length around those blocks (some of a few hundred bytes), tabs at
// random places and in runs, and fields taken in random increasing order (some twice, some beyond
// the last), each compared with the field that skipping and taking give.
TEST(FieldCursor, AgreesWithSkippingOnLinesOfEveryLength) {
  std::mt19937 random(16);
  for (int n = 0; n < 20000; ++n) {
    const std::size_t length = n % 8 == 0 ? random() % 300 : random() % 70;
    const unsigned tabShare = 1 + random() % 8;  // one byte in tabShare is a tab
    std::string text;
    for (std::size_t k = 0; k < length; ++k) {
      text += random() % tabShare == 0 ? '\t' : static_cast<char>('a' + random() % 26);
    }
    // Bytes behind the line that the cursor must not take for part of it.
    const std::string stored = text + "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    const std::string_view line(stored.data(), length);
    FieldCursor cursor(line);
    unsigned field = 1;
    while (field < 140) {
      std::string_view expected = line;
      SkipFields(expected, field - 1);
      ASSERT_EQ(cursor.Field(field), TakeField(expected))
          << "field " << field << " of '" << text << "'";
      ASSERT_EQ(cursor.At(), field);
      field += n % 8 == 0 ? random() % 9 : random() % 4;  // 0: the same field again
    }
  }
}

}  // namespace
}  // namespace jahrtab::testing
