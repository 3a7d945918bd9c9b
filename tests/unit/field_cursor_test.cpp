// The field cursor: fields cut from the current input line, by skips and by field numbers.
#include "readers/field_cursor.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace jahrtab::testing
