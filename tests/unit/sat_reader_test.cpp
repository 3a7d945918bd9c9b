// The satellite reader: begin-only and end-only records per satellite, and the notice for a line
// with an invalid satellite number.
#include "readers/sat_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/memory_platform.h"
#include "tests/unit/sat_events.h"
#include "tests/unit/test_support.h"

namespace jahrtab::testing {
namespace {

TEST(SatReader, MakesBeginAndEndRecordsPerSatellite) {
  MemoryPlatform platform;
  platform.files["_JM2000.TXT"] =
      "05.01.2000\t01:00\tI, BA\r\n"  // the heading line is never inspected
      "05.01.2000\t03:12\tII, BA\t55\xB0\r\n"
      "\r\n"
      "05.01.2000\t06:40\tIII, VE\r\n"
      "06.01.2000\t07:00\tIV,VA  \r\n"
      "06.01.2000\t08:00\tI, Ba\r\n"
      "06.01.2000\t09:00\tI, B\r\n"
      "06.01.2000\t9:05\tII\r\n"
      "06.01.2000\t12:34:56\tI, SA\r\n"
      "07.01.2000\t10:00\tI,   \r\n"  // no event code: no record
      "07.01.2000\t10:00\tI\r\n";     // the code is the numeral itself: an end of kind I
  YearTables tables;
  EXPECT_EQ(ReadSatEvents(TestContext(platform), tables), 9) << "lines with a valid number";
  EXPECT_EQ(ShowTable(tables.SatTable(1)),
            (std::vector<std::string>{
                "--.--.---- --:-- B 06.01.2000 08:00", "--.--.---- --:-- B 06.01.2000 09:00",
                "06.01.2000 12:34 S --.--.---- --:--", "--.--.---- --:-- I 07.01.2000 10:00"}));
  EXPECT_EQ(ShowTable(tables.SatTable(2)),
            (std::vector<std::string>{"05.01.2000 03:12 B --.--.---- --:--",
                                      "--.--.---- --:-- I 06.01.2000 9:05"}));
  EXPECT_EQ(ShowTable(tables.SatTable(3)),
            (std::vector<std::string>{"--.--.---- --:-- V 05.01.2000 06:40"}));
  EXPECT_EQ(ShowTable(tables.SatTable(4)),
            (std::vector<std::string>{"06.01.2000 07:00 V --.--.---- --:--"}));
}

// The satellite text is the cell with 80 characters cut from its comma on: what stands further
// behind the comma stays part of it ("I," 79 blanks "V" is satellite IV).
TEST(SatReader, CutsTheSatelliteTextEightyCharactersFromTheComma) {
  MemoryPlatform platform;
  platform.files["_JM2000.TXT"] =
      "heading\r\n"
      "05.01.2000\t01:00\tI," +
      std::string(78, ' ') +
      "V\r\n"
      "05.01.2000\t02:00\tI," +
      std::string(79, ' ') + "V\r\n";
  YearTables tables;
  ReadSatEvents(TestContext(platform), tables);
  EXPECT_EQ(ShowTable(tables.SatTable(1)),
            (std::vector<std::string>{"--.--.---- --:-- V 05.01.2000 01:00"}));
  EXPECT_EQ(ShowTable(tables.SatTable(4)),
            (std::vector<std::string>{"--.--.---- --:-- V 05.01.2000 02:00"}));
}

TEST(SatReader, DropsLinesWithAnInvalidNumberAfterItsMessage) {
  MemoryPlatform platform;
  platform.files["_JM2000.TXT"] =
      "Datum\tZeit\tMond, Ereignis\r\n"
      "05.01.2000\t01:00\t II, BA\r\n"
      "05.01.2000\t02:00\tII , BA\r\n"
      "05.01.2000\t03:00\tii, BA\r\n"
      "05.01.2000\t04:00\t2, BA\r\n"
      "05.01.2000\t05:00\r\n"
      "05.01.2000\t06:00\tV, BA\r\n"
      "05.01.2000\t07:00\tII, BA\r\n";
  YearTables tables;
  std::vector<std::string> notices;
  EXPECT_EQ(ReadSatEvents(TestContext(platform, notices), tables), 1);
  // Each names its line: the heading is line 1.
  std::vector<std::string> expected;
  for (int line = 2; line <= 7; ++line) {
    expected.push_back(Cp1252("Ungültige Jupiter-Mond-Nummer!\nDatei _JM2000.TXT, Zeile ") +
                       std::to_string(line));
  }
  EXPECT_EQ(notices, expected);
  int total = 0;
  for (const SatEvents& t : tables.SatTables) total += t.count;
  EXPECT_EQ(total, 1);
  EXPECT_EQ(ShowTable(tables.SatTable(2)),
            (std::vector<std::string>{"05.01.2000 07:00 B --.--.---- --:--"}));
}

TEST(SatReader, RefusesEvent701OfASatellite) {
  MemoryPlatform platform;
  std::string file = "heading\r\n";
  for (int k = 0; k < 701; ++k) file += "05.01.2000\t01:00\tIII, BA\r\n";
  file += "05.01.2000\t01:00\tI, BA\r\n";
  platform.files["_JM2000.TXT"] = file;
  YearTables tables;
  try {
    ReadSatEvents(TestContext(platform), tables);
    ADD_FAILURE() << "701 events accepted";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.text, Cp1252("Zu viele Einträge in _JM2000.TXT"));
  }
  EXPECT_EQ(tables.SatTable(3).count, MaxSatEvents);
}

// A notice is given while the export is read, before the line behind it: the run shows it at
// once, so its box comes before any box of a later line.
TEST(SatReader, GivesEachNoticeBeforeReadingOn) {
  MemoryPlatform platform;
  platform.files["_JM2000.TXT"] =
      "Datum\tZeit\tMond, Ereignis\r\n"
      "05.01.2000\t01:00\tX, BA\r\n"
      "05.01.2000\t02:00\tI, BA\r\n"
      "05.01.2000\t03:00\tY, BA\r\n";
  YearTables tables;
  std::vector<int> recordsAtNotice;
  const ReadContext context{platform, "2000", '.', [&](const std::string&, const Place&) {
                              recordsAtNotice.push_back(tables.SatTable(1).count);
                            }};
  ReadSatEvents(context, tables);
  EXPECT_EQ(recordsAtNotice, (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace jahrtab::testing
