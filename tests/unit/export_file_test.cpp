// Reading an export line by line: line ends, the end-of-file mark, blank lines, the longest line,
// the line count and the data lines handed to a reader.
#include "readers/export_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/saved_as.h"
#include "tests/unit/memory_platform.h"
#include "tests/unit/test_support.h"
#include "vocabulary/number_conversion.h"

namespace jahrtab::testing {
namespace {

TEST(ExportFile, EndsLinesAtCrCrLfAndLfAndStopsAtByte26) {
  MemoryPlatform platform;
  platform.files["f"] = std::string("a\r\nb\rc\nd\r\n\r\ne") + "\x1A" + "after\r\n";
  ExportFile file(platform, "f");
  std::vector<std::string> lines;
  while (!file.AtEnd()) {
    file.ReadLine();
    lines.emplace_back(file.Line());
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));

  platform.files["g"] = "last line without end";
  ExportFile g(platform, "g");
  g.ReadLine();
  EXPECT_EQ(g.Line(), "last line without end");
  EXPECT_TRUE(g.AtEnd());

  platform.files["h"] = "";
  ExportFile h(platform, "h");
  EXPECT_TRUE(h.AtEnd());
  h.ReadLine();
  EXPECT_EQ(h.Line(), "");
}

// The line rules see the Windows-1252 bytes: the same lines from every encoding, the end-of-file
// mark of UTF-16 included.
TEST(ExportFile, ReadsTheSameLinesFromUtf8AndUtf16) {
  const std::string text =
      "H\xF6he\r\nb\rc\xB0\nd\r\n\r\ne\x1A"
      "after\r\n";
  for (const SavedAs form : {SavedAs::Utf8, SavedAs::Utf8Marked, SavedAs::Utf16Le,
                             SavedAs::Utf16LeMarked, SavedAs::Utf16Be, SavedAs::Utf16BeMarked}) {
    MemoryPlatform platform;
    platform.files["f"] = SavedFrom1252(text, form);
    ExportFile file(platform, "f");
    std::vector<std::string> lines;
    while (!file.AtEnd()) {
      file.ReadLine();
      lines.emplace_back(file.Line());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"H\xF6he", "b", "c\xB0", "d", "", "e"}))
        << SavedAsName(form);
  }
}

TEST(ExportFile, SkipsBlankLinesForData) {
  MemoryPlatform platform;
  platform.files["f"] = "head\r\n\r\n \t \r\nrow\r\n\x01\r\n";
  ExportFile file(platform, "f");
  file.ReadLine();
  ASSERT_TRUE(file.NextDataLine());
  EXPECT_EQ(file.Line(), "row");
  EXPECT_FALSE(file.NextDataLine());
}

TEST(ExportFile, StopsAtALineLongerThan64KiB) {
  const std::string longest(kMaxLineLength, '1');
  // As many umlauts: twice the bytes in UTF-8 and UTF-16, as many once transcoded.
  const std::string umlauts(kMaxLineLength, '\xE4');
  const struct {
    const char* what;
    std::string bytes;
    int linesRead;  // before the long line, or all of them when no line is too long
    bool stops;
  } cases[] = {
      {"a line of exactly 64 KiB", "h\r\n" + longest + "\r\nrow\r\n", 3, false},
      {"the same without a line end", longest, 1, false},
      {"one byte more", "h\r\n" + longest + "1\r\nrow\r\n", 1, true},
      {"a heading", longest + "1\n", 0, true},
      {"a blank line", "h\r\n" + std::string(kMaxLineLength + 1, ' ') + "\r\n", 1, true},
      {"zero bytes without a line end", "h\r\n" + std::string(3 * kMaxLineLength, '\0'), 1, true},
      {"64 Ki umlauts in UTF-8",
       SavedFrom1252("h\r\n" + umlauts + "\r\nrow\r\n", SavedAs::Utf8Marked), 3, false},
      {"64 Ki umlauts in UTF-16",
       SavedFrom1252("h\r\n" + umlauts + "\r\nrow\r\n", SavedAs::Utf16Le), 3, false},
      {"one umlaut more in UTF-16",
       SavedFrom1252("h\r\n" + umlauts + "\xE4\r\nrow\r\n", SavedAs::Utf16BeMarked), 1, true},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.files["_MO2000.TXT"] = c.bytes;
    ExportFile file(platform, "_MO2000.TXT");
    int read = 0;
    try {
      for (; !file.AtEnd(); ++read) {
        file.ReadLine();
        EXPECT_LE(file.Line().size(), kMaxLineLength) << c.what;
      }
      EXPECT_FALSE(c.stops) << c.what << ": no stop";
    } catch (const Stop& stop) {
      EXPECT_TRUE(c.stops) << c.what;
      EXPECT_EQ(stop.text, "Zeile zu lang in _MO2000.TXT") << c.what;
      EXPECT_EQ(PlaceText(stop.place), "Datei _MO2000.TXT, Zeile " + std::to_string(read + 1))
          << c.what << ": the line that is too long";
    }
    EXPECT_EQ(read, c.linesRead) << c.what;
  }
}

TEST(ExportFile, CountsTheLinesRead) {
  MemoryPlatform platform;
  platform.files["f"] = "head\r\n\r\nrow 3\nrow 4\r\n";
  ExportFile file(platform, "f");
  EXPECT_EQ(file.LineNumber(), 0);
  file.ReadLine();
  EXPECT_EQ(file.LineNumber(), 1);
  ASSERT_TRUE(file.NextDataLine());
  EXPECT_EQ(file.Line(), "row 3");
  EXPECT_EQ(file.LineNumber(), 3) << "the blank line counts";
  ASSERT_TRUE(file.NextDataLine());
  EXPECT_EQ(file.LineNumber(), 4);
}

// The hash that tells a rewritten export from the one read: one value for the same bytes however
// they come in pieces (a read stops anywhere), another for a changed byte, a moved one or one
// more zero byte.
TEST(ContentHash, IsTheSameHoweverTheBytesAreCutAndChangesWithThem) {
  // Three blocks of four words and a part of one more: every lane, a block's end and the tail.
  std::string bytes;
  for (int k = 0; k < 109; ++k) bytes += static_cast<char>(k * 37 + 11);
  ContentHash whole;
  whole.Add(bytes.data(), bytes.size());
  for (std::size_t first = 0; first <= bytes.size(); ++first) {
    for (std::size_t second = first; second <= bytes.size(); second += 3) {
      ContentHash cut;
      cut.Add(bytes.data(), first);
      cut.Add(bytes.data() + first, second - first);
      cut.Add(bytes.data() + second, 0);
      cut.Add(bytes.data() + second, bytes.size() - second);
      ASSERT_EQ(cut.Value(), whole.Value()) << "cut at " << first << " and " << second;
      ASSERT_EQ(cut.Bytes(), bytes.size());
    }
  }
  const auto hash = [](const std::string& text) {
    ContentHash h;
    h.Add(text.data(), text.size());
    return h.Value();
  };
  std::string changed = bytes;
  changed[108] ^= 1;
  std::string swapped = bytes;
  std::swap(swapped[3], swapped[4]);
  // Two words of one block (two lanes), and two words of one lane in two blocks, swapped.
  std::string lanesSwapped = bytes;
  std::swap_ranges(lanesSwapped.begin(), lanesSwapped.begin() + 8, lanesSwapped.begin() + 8);
  std::string blocksSwapped = bytes;
  std::swap_ranges(blocksSwapped.begin(), blocksSwapped.begin() + 8, blocksSwapped.begin() + 32);
  for (const std::string& other : {changed, swapped, lanesSwapped, blocksSwapped, bytes + '\0',
                                   bytes.substr(0, 108), std::string(8, '\0')}) {
    EXPECT_NE(hash(other), whole.Value()) << ::testing::PrintToString(other);
  }
  EXPECT_NE(hash(std::string(8, '\0')), hash(""));
}

// Each export read is recorded at its close with the identity of its open and the hash of the
// bytes read (the raw bytes, before any transcoding).
TEST(ExportFile, RecordsTheExportAsReadAtItsClose) {
  const std::string text = "Datum\tZeit\r\n01.01.2000\t12:00\r\n";
  for (const SavedAs form : {SavedAs::Utf8Marked, SavedAs::Utf16Le}) {
    MemoryPlatform platform;
    const std::string bytes = SavedFrom1252(text, form);
    platform.files["f"] = bytes;
    platform.fileIndex["f"] = 7;
    std::vector<FileRead> read;
    ExportFile file(platform, "f", &read);
    while (file.NextDataLine()) {
    }
    EXPECT_TRUE(read.empty()) << "recorded only at the close";
    file.Close();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "f");
    EXPECT_TRUE(SameIdentity(read[0].identity, platform.IdentityOf("f")));
    EXPECT_EQ(read[0].identity.index, 7u);
    ContentHash expected;
    expected.Add(bytes.data(), bytes.size());
    EXPECT_EQ(read[0].content.Bytes(), bytes.size()) << SavedAsName(form);
    EXPECT_EQ(read[0].content.Value(), expected.Value()) << SavedAsName(form);
  }
}

// A full table names no file; reading the data lines of an export adds its name.
TEST(ReadDataLines, TurnsAFullTableIntoTheStopForItsExport) {
  MemoryPlatform platform;
  platform.files["_MO2000.TXT"] = "h\r\na\r\nb\r\nc\r\n";
  ExportFile file(platform, "_MO2000.TXT");
  file.ReadLine();
  Table<int, 2> table;
  std::vector<std::string> taken;
  try {
    ReadDataLines(file, [&](FieldCursor& line) {
      table.Append() = 0;
      taken.emplace_back(line.Field(1));
    });
    ADD_FAILURE() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.text, Cp1252("Zu viele Einträge in _MO2000.TXT"));
    EXPECT_EQ(stop.text.substr(stop.argumentFrom), "_MO2000.TXT") << "the name is shown as given";
  }
  EXPECT_EQ(taken, (std::vector<std::string>{"a", "b"}));
}

// A cell that is no number names the line (counted as the lines are split, blank ones too), the
// field taken last and that field's heading, without blanks around it; a field without a heading
// has no name.
TEST(ReadDataLines, PlacesACellThatIsNoNumberOnItsLineAndField) {
  const struct {
    std::string bytes;
    int line;
    unsigned field;
    const char* heading;
  } cases[] = {
      {"Datum\t Zeit \r\n1\t2\r\n\r\n3\tx\r\n", 4, 2, "Zeit"},
      {"Datum\tZeit\n1\t2\r3\t4\r\n \t \n5\tx", 5, 2, "Zeit"},
      {"Datum\r\n1\tx\r\n", 2, 2, ""},
      {"Datum\t\t\r\nx\r\n", 2, 1, "Datum"},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.files["_JG2000.TXT"] = c.bytes;
    ExportFile file(platform, "_JG2000.TXT");
    ReadFirstLine(file);
    const Place place = ConversionPlace([&] {
      ReadDataLines(file, [&](FieldCursor& line) {
        ConvertInteger(line.Field(1));
        ConvertInteger(line.Field(2));
      });
    });
    EXPECT_EQ(place.file, "_JG2000.TXT") << c.bytes;
    EXPECT_EQ(place.line, c.line) << c.bytes;
    EXPECT_EQ(place.field, c.field) << c.bytes;
    EXPECT_EQ(place.heading, c.heading) << c.bytes;
  }
}

// A failed read names the export and the line it reached: the line being read, or the one behind
// the current line when looking for it failed; a failed open names the export alone.
TEST(ReadDataLines, PlacesAFailedReadOnTheLineItReached) {
  // The memory files hand out 7 bytes a read.
  const std::string bytes = "head\r\nrow 22\r\nrow 3\r\n";
  const struct {
    std::size_t failsAfter;
    int line;
  } cases[] = {{3, 1}, {10, 2}, {14, 3}};
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.files["_MO2000.TXT"] = bytes;
    platform.readFailsAfter["_MO2000.TXT"] = c.failsAfter;
    try {
      ExportFile file(platform, "_MO2000.TXT");
      ReadFirstLine(file);
      ReadDataLines(file, [](FieldCursor&) {});
      ADD_FAILURE() << "no failure after " << c.failsAfter << " bytes";
    } catch (const FileFailure& failure) {
      EXPECT_EQ(failure.code, 30);
      EXPECT_EQ(failure.place.file, "_MO2000.TXT");
      EXPECT_EQ(failure.place.line, c.line) << "after " << c.failsAfter << " bytes";
    }
  }
  MemoryPlatform platform;
  try {
    ExportFile file(platform, "_MO2000.TXT");
    ADD_FAILURE() << "a missing file opened";
  } catch (const FileFailure& failure) {
    EXPECT_EQ(failure.place.file, "_MO2000.TXT");
    EXPECT_EQ(failure.place.line, 0);
  }
}

}  // namespace
}  // namespace jahrtab::testing
