// The field cursor, the two number conversions and the cell parsers.
#include <gtest/gtest.h>

#include "readers/cell_parsers.h"
#include "readers/field_cursor.h"
#include "readers/number_conversion.h"
#include "tests/unit/test_support.h"

namespace jahrtab::testing {
namespace {

class SeparatorScope {
 public:
  explicit SeparatorScope(char separator) : saved_(DecimalSeparator()) {
    SetDecimalSeparator(separator);
  }
  ~SeparatorScope() { SetDecimalSeparator(saved_); }

 private:
  char saved_;
};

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

struct RealCase {
  const char* text;
  char separator;
  bool accepted;
  long double value;
};

TEST(ConvertReal, AcceptsExactlyItsGrammar) {
  const RealCase cases[] = {
      {"1.5", '.', true, 1.5L},
      {"1,5", ',', true, 1.5L},
      {"1,5", '.', false, 0},
      {"1.5", ',', false, 0},
      {"  -2.25  ", '.', true, -2.25L},
      {"+3", '.', true, 3},
      {".5", '.', true, 0.5L},
      {"5.", '.', true, 5},
      {".", '.', true, 0},
      {"-.", '.', true, 0},
      {"1e3", '.', true, 1000},
      {"2.5E-2", '.', true, 0.025L},
      {"1E+2 ", '.', true, 100},
      {"2.345", '.', true, 2.345L},
      {"0.1", '.', true, 0.1L},
      {"", '.', false, 0},
      {" ", '.', false, 0},
      {"-", '.', false, 0},
      {"1e", '.', false, 0},
      {"e5", '.', false, 0},
      {"1.2.3", '.', false, 0},
      {"1,000.5", '.', false, 0},
      {"12 mag", '.', false, 0},
      {"\t1", '.', false, 0},
      {"1\t", '.', false, 0},
      {"0x10", '.', false, 0},
      {"inf", '.', false, 0},
      {"nan", '.', false, 0},
      {"1e99999", '.', false, 0},
      {"- 1", '.', false, 0},
      {"1 2", '.', false, 0},
      {"++1", '.', false, 0},
  };
  for (const RealCase& c : cases) {
    SeparatorScope scope(c.separator);
    const std::string message = ConversionMessage([&] {
      const long double value = ConvertReal(c.text);
      EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    });
    if (c.accepted) {
      EXPECT_EQ(message, "") << "'" << c.text << "' with separator " << c.separator;
    } else {
      EXPECT_EQ(message, Cp1252("'") + c.text + Cp1252("' ist kein gültiger Fließkommawert"))
          << "'" << c.text << "' with separator " << c.separator;
    }
  }
}

TEST(ConvertInteger, AcceptsBlanksSignAndDigitsOnly) {
  const std::pair<const char*, long long> accepted[] = {{"05", 5},
                                                        {" 7", 7},
                                                        {"-3", -3},
                                                        {"+12", 12},
                                                        {"2147483647", 2147483647},
                                                        {"-2147483648", -2147483648LL}};
  for (const auto& [text, value] : accepted) EXPECT_EQ(ConvertInteger(text), value) << text;
  for (const char* text : {"", " ", "5:", "--", "1 ", "1.0", "+", "2147483648", "0x1", "\t1"}) {
    EXPECT_EQ(ConversionMessage([&] { ConvertInteger(text); }),
              Cp1252("'") + text + Cp1252("' ist kein gültiger Integerwert"))
        << "'" << text << "'";
  }
}

TEST(NormalizeTimeCell, CompletesAndBlanksTimes) {
  const std::pair<const char*, const char*> cases[] = {
      {"9:05", "09:05"},        {"12:34", "12:34"}, {"7", "07"},       {"--:--", "--:--"},
      {"12-34", "--:--"},       {"", "--:--"},      {"   ", "--:--"},  {" 9:05", " 9:05"},
      {"12:34:56", "12:34:56"}, {"--", "--:--"},    {"0:45", "00:45"},
  };
  for (const auto& [cell, expected] : cases) EXPECT_EQ(NormalizeTimeCell(cell), expected) << cell;
}

TEST(ParseHours, SumsTheMarkedParts) {
  const long double r60 = 1.0L / 60, r3600 = 1.0L / 3600;
  EXPECT_TRUE(NearLd(ParseHours("12h 30m 36s"), 12.51L));
  EXPECT_EQ(ParseHours("12h 30m 36s"), (12 + 30 * r60) + 36 * r3600) << "the parts are "
                                                                        "multiplied by 1/60";
  EXPECT_TRUE(NearLd(ParseHours("30m"), 0.5L));
  EXPECT_EQ(ParseHours("12.5"), 0) << "no marker: nothing converted";
  EXPECT_EQ(ParseHours(""), 0);
  EXPECT_TRUE(NearLd(ParseHours("23h 59m 60s"), 24));
  EXPECT_TRUE(NearLd(ParseHours("2h 30m trailing"), 2.5L)) << "text behind the last marker";
  // A minus sign in front of the cell makes the whole value negative.
  EXPECT_TRUE(NearLd(ParseHours("-1h 30m"), -1.5L));
  EXPECT_TRUE(NearLd(ParseHours(" -0h 30m"), -0.5L));
  EXPECT_EQ(ConversionMessage([] { ParseHours("xh 30m"); }),
            Cp1252("'x' ist kein gültiger Fließkommawert"));
  EXPECT_EQ(ConversionMessage([] { ParseHours("1h 2x m"); }),
            Cp1252("' 2x ' ist kein gültiger Fließkommawert"));
}

TEST(ParseDegrees, SumsTheMarkedParts) {
  struct Case {
    const char* cell;
    long double degrees;
  };
  const Case cases[] = {
      {"23° 26' 24''", 23.44L},
      {"45°", 45},
      {"", 0},
      {"12° 30'", 12.5L},
      {"0° 31' 12\"", 0.52L},
      {"31' 12\"", 0.52L},
      {"21° 58' 40.5\"", 21 + 58 / 60.0L + 40.5L / 3600},
      // Southern declinations carry one minus sign for the whole angle.
      {"-12° 30' 24''", -(12 + 30 / 60.0L + 24 / 3600.0L)},
      {"-0° 30'", -0.5L},
      {"-23° 01' 18''", -(23 + 1 / 60.0L + 18 / 3600.0L)},
      {"  -5° 15'", -5.25L},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(NearLd(ParseDegrees(Cp1252(c.cell)), c.degrees)) << c.cell;
  }
  EXPECT_EQ(ConversionMessage([] { ParseDegrees(Cp1252("12° x'")); }),
            Cp1252("' x' ist kein gültiger Fließkommawert"));
}

TEST(ParseMarkedNumber, DropsMarkersWithTheNineCharactersBehindThem) {
  const std::pair<const char*, long double> cases[] = {
      {"1.25°", 1.25L}, {"45.3° Ost", 45.3L}, {"45.3° West", 45.3L},
      {"5.9\"", 5.9L},  {"7.5", 7.5L},        {"ø 3.5", 0},
      {"12'34\"", 12},  {"44.2\"", 44.2L},    {"120.5° Ost", 120.5L},
  };
  for (const auto& [cell, value] : cases) {
    const std::string text = Cp1252(cell);
    if (value == 0) {
      // "ø" takes the number behind it along; what remains is empty.
      EXPECT_EQ(ConversionMessage([&] { ParseMarkedNumber(text); }),
                Cp1252("'' ist kein gültiger Fließkommawert"));
    } else {
      EXPECT_EQ(ParseMarkedNumber(text), value) << cell;
    }
  }
  EXPECT_EQ(ConversionMessage([] { ParseMarkedNumber("120.5 Ost"); }),
            Cp1252("'120.5 Ost' ist kein gültiger Fließkommawert"));
  EXPECT_EQ(ConversionMessage([] { ParseMarkedNumber(""); }),
            Cp1252("'' ist kein gültiger Fließkommawert"));
  // Characters more than nine places behind a marker stay.
  EXPECT_EQ(ConversionMessage([] { ParseMarkedNumber(Cp1252("1° 123456789X")); }),
            Cp1252("'19X' ist kein gültiger Fließkommawert"));
}

TEST(ParseMagnitude, DropsTheMagMarker) {
  EXPECT_EQ(ParseMagnitude("-1.4 mag"), -1.4L);
  EXPECT_EQ(ParseMagnitude(" -12.74 mag"), -12.74L);
  EXPECT_EQ(ParseMagnitude("3.5"), 3.5L);
  EXPECT_EQ(ConversionMessage([] { ParseMagnitude(""); }),
            Cp1252("'' ist kein gültiger Fließkommawert"));
  EXPECT_EQ(ConversionMessage([] { ParseMagnitude("-1.4mag"); }),
            Cp1252("'-1.4mag' ist kein gültiger Fließkommawert"));
}

TEST(CellParsers, ReadCommaDecimalsUnderACommaLocale) {
  SeparatorScope scope(',');
  EXPECT_EQ(ParseMagnitude("-1,4 mag"), -1.4L);
  EXPECT_EQ(ParseMarkedNumber(Cp1252("45,3° Ost")), 45.3L);
  EXPECT_TRUE(NearLd(ParseDegrees(Cp1252("21° 58' 40,5\"")), 21 + 58 / 60.0L + 40.5L / 3600));
  EXPECT_EQ(ConversionMessage([] { ParseMagnitude("-1.4 mag"); }),
            Cp1252("'-1.4' ist kein gültiger Fließkommawert"));
}

}  // namespace
}  // namespace jahrtab::testing
