// Texts of fixed capacity: cut to their capacity, never padded.
#include "vocabulary/fixed_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace jahrtab::testing {
namespace {

TEST(FixedText, KeepsTheFirstCharactersUpToItsCapacity) {
  TimeText time = "12:34:56";  // a 7-character time cell
  EXPECT_EQ(time.View(), "12:34");
  time = "9:05";
  EXPECT_EQ(time.View(), "9:05") << "a shorter text keeps its own length";
  EXPECT_EQ(std::memcmp(time.chars, "9:05\0", 5), 0) << "zeros behind the text";
  DateText date = "01.01.2000 and more";
  EXPECT_EQ(date.View(), "01.01.2000");
  KindText kind = "BVX";
  EXPECT_EQ(kind.View(), "BV");
  kind = "";
  EXPECT_EQ(kind.First(), '\0');
  EXPECT_EQ(kind.View(), "");
}

}  // namespace
}  // namespace jahrtab::testing
