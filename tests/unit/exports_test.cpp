// The file names of the exports. (That every export has a code and every section a marker of its
// own is checked when vocabulary/exports.h is compiled; the order of the checks and deletions is
// seen in the missing-exports box, tests/unit/run_driver_test.cpp.)
#include "vocabulary/exports.h"

#include <gtest/gtest.h>

namespace jahrtab::testing {
namespace {

TEST(InputFileName, JoinsCodeYearTextAndEnding) {
  EXPECT_EQ(InputFileName("_MO", "2000"), "_MO2000.TXT");
  EXPECT_EQ(InputFileName("_SO", "abc"), "_SOabc.TXT") << "the year text as typed";
}

}  // namespace
}  // namespace jahrtab::testing
