// The year file writer against files held in memory.
#include "output/year_file_writer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "tests/unit/memory_platform.h"
#include "tests/unit/test_support.h"
#include "tests/worked_example.h"
#include "vocabulary/number_conversion.h"

namespace jahrtab::testing {
namespace {

Location LocationOf(const char* place, const char* latitude, const char* longitude) {
  Location location;
  location.place = place;
  location.latitude = latitude;
  location.longitude = longitude;
  return location;
}

const Location kLocation = LocationOf("Musterstadt", "52.5", "13.4");

TEST(WriteYearFile, WritesTheWorkedExampleByteForByte) {
  MemoryPlatform platform;
  YearTables tables;
  FillWorkedTables(tables);
  WriteYearFile(platform, "2000", tables, kLocation);
  EXPECT_EQ(platform.files.size(), 1u) << "no temporary file is left";
  EXPECT_EQ(platform.files["_2000.TXT"], WorkedYearFile());
  // The tables are only read: written again, they give the same file.
  WriteYearFile(platform, "2000", tables, kLocation);
  EXPECT_EQ(platform.files["_2000.TXT"], WorkedYearFile());
}

TEST(WriteYearFile, WritesTheSkeletonForEmptyTablesAndReplacesALongerFile) {
  MemoryPlatform platform;
  platform.files["_2000.TXT"] = std::string(100000, 'o');
  YearTables tables;
  WriteYearFile(platform, "2000", tables, kLocation);
  EXPECT_EQ(platform.files["_2000.TXT"], YearFileBytes(kWorkedLocation, "", "", "", "", ""));
  EXPECT_EQ(platform.files.size(), 1u);
}

// The Mercury row of a year file whose only row is `row`, as the writer writes it.
std::string RowWrittenAlone(const PlanetRow& row) {
  YearTables tables;
  tables.PlanetTable(1).Append() = row;
  MemoryPlatform platform;
  WriteYearFile(platform, "2000", tables, kLocation);
  const std::string& file = platform.files["_2000.TXT"];
  const std::size_t heading = file.find("\r\n", file.find("-MERKUR-\r\n") + 10) + 2;
  return file.substr(heading, file.find("\r\n", heading) + 2 - heading);
}

// A full table of rows whose numbers are of every length, some far longer than the room of a
// number (a real of 4001 integer digits): the rows cross the end of the output buffer many times,
// also inside such a number and between two values, and each row is still the row that the same
// values give in a year file of that row alone (whose few bytes cross no buffer end).
TEST(WriteYearFile, WritesRowsAcrossTheBufferEndAndNumbersLongerThanTheirRoom) {
  const Number numbers[] = {ReadNumber("-0.0004", '.'),
                            ReadNumber("123456789.123456789", '.'),
                            ReadNumber("7", '.'),
                            ReadNumber("-2.718281828", '.'),
                            NumberOf(1e40L),
                            NumberOf(-1e4000L),
                            NumberOf(0.125L)};
  std::mt19937_64 random(7);
  YearTables tables;
  std::string rows;
  for (int k = 0; k < MaxDays; ++k) {
    PlanetRow& row = tables.PlanetTable(1).Append();
    const char* const date = k % 2 ? "01.01.2000" : "1.1.00";
    const char* const culmination = k % 3 ? "--:--" : "9:02";
    row.Datum = date;
    row.Aufg = "10:12";
    row.Kulm = culmination;
    row.Unterg = "19:53";
    for (Number* const field :
         {&row.mvis, &row.Durchm, &row.Elong, &row.Phase, &row.Entf, &row.MondAbst}) {
      *field = numbers[random() % std::size(numbers)];
    }
    rows += RowWrittenAlone(row);
  }
  ASSERT_GT(rows.size(), 8 * YearFileOut::kBufferSize);
  MemoryPlatform platform;
  WriteYearFile(platform, "2000", tables, kLocation);
  EXPECT_EQ(platform.files["_2000.TXT"], YearFileBytes(kWorkedLocation, "", "", rows, "", ""));
}

TEST(WriteYearFile, LeavesTheOldYearFileAloneWhenWritingFails) {
  for (const int code : {112, 5}) {
    MemoryPlatform platform;
    platform.files["_2000.TXT"] = "old year file";
    if (code == 112) {
      platform.writeLimit = 10;  // the disk is full after 10 bytes
    } else {
      platform.readOnly.push_back("_2000.TXT");
    }
    YearTables tables;
    FillWorkedTables(tables);
    try {
      WriteYearFile(platform, "2000", tables, kLocation);
      ADD_FAILURE() << "no failure for code " << code;
    } catch (const FileFailure& failure) {
      EXPECT_EQ(failure.code, code);
    }
    EXPECT_EQ(platform.files, (std::map<std::string, std::string>{{"_2000.TXT", "old year file"}}));
  }
}

TEST(LocationText, JoinsThePlaceWithItsLatitudeAndLongitude) {
  const std::pair<Location, std::string> cases[] = {
      {LocationOf("Musterstadt", "52.5", "13.4"), "Musterstadt, Breite 52.5, L\xE4nge 13.4"},
      {LocationOf("Nur ein Feld", "", ""), "Nur ein Feld, Breite , L\xE4nge "},
      {LocationOf("", "", ""), ", Breite , L\xE4nge "},
      {LocationOf(" Ort ", " 50\xB0 N ", ""), " Ort , Breite  50\xB0 N , L\xE4nge "},
  };
  for (const auto& [location, text] : cases) EXPECT_EQ(LocationText(location), text);
}

}  // namespace
}  // namespace jahrtab::testing
