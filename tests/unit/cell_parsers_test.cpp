// The cell parsers: times, angles, marked numbers and magnitudes, with the run's decimal
// separator.
#include "readers/cell_parsers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/angle_rule.h"
#include "tests/unit/test_support.h"
#include "vocabulary/failures.h"
#include "vocabulary/number_conversion.h"

namespace jahrtab::testing {
namespace {

TEST(NormalizeTimeCell, CompletesAndBlanksTimes) {
  const std::pair<const char*, const char*> cases[] = {
      {"9:05", "09:05"},        {"12:34", "12:34"}, {"7", "07"},       {"--:--", "--:--"},
      {"12-34", "--:--"},       {"", "--:--"},      {"   ", "--:--"},  {" 9:05", " 9:05"},
      {"12:34:56", "12:34:56"}, {"--", "--:--"},    {"0:45", "00:45"},
  };
  for (const auto& [cell, expected] : cases) {
    // Written straight into a row's time: the first 5 characters of the text.
    TimeText time = "xxxxx";
    NormalizeTimeCell(cell, time);
    EXPECT_EQ(time.View(), std::string_view(expected).substr(0, TimeText::kCapacity)) << cell;
  }
}

// Times like the exports' ("9:05", "12:34") with a character now and then replaced or inserted,
// among them the neighbours of the digits and the colon in their code and digits in other halves
// ("\xB5", "\x15"): all five characters (zeros behind a shorter text) and the length are those of
// the rule: "--:--" for a hyphen anywhere or only blanks, "0" in front of a shorter cell, of a
// longer one its first five characters.
TEST(NormalizeTimeCell, GivesWhatTheRuleGives) {
  std::mt19937_64 random(5);
  static const char kOthers[] = {'/', ':',  ';',  '?',    '@',    '0',    '9',    'p',    '-',
                                 ' ', '\t', '\0', '\xB0', '\xB5', '\x15', '\x3F', '\x39', '5'};
  for (int n = 0; n < 200000; ++n) {
    std::string cell = random() % 2 ? "12:34" : "9:05";
    for (char& c : cell) {
      if (c != ':') c = static_cast<char>('0' + random() % 10);
    }
    for (int k = random() % 3; k > 0; --k) {
      InsertOrReplace(cell, kOthers[random() % sizeof kOthers], random);
    }
    std::string expected = cell.find('-') != std::string::npos || IsBlank(cell) ? "--:--"
                           : cell.size() < TimeText::kCapacity                  ? "0" + cell
                                                                                : cell.substr(0, 5);
    const std::size_t length = expected.size();
    expected.resize(TimeText::kCapacity, '\0');
    TimeText time = "xxxxx";
    NormalizeTimeCell(cell, time);
    ASSERT_EQ(std::string_view(time.chars, TimeText::kCapacity), expected) << cell;
    ASSERT_EQ(time.length, length) << cell;
  }
}

TEST(ParseHours, SumsTheMarkedParts) {
  const long double r60 = 1.0L / 60, r3600 = 1.0L / 3600;
  EXPECT_TRUE(NearLd(ParseHours("12h 30m 36s", '.'), 12.51L));
  EXPECT_EQ(ParseHours("12h 30m 36s", '.'), (12 + 30 * r60) + 36 * r3600) << "the parts are "
                                                                             "multiplied by 1/60";
  EXPECT_TRUE(NearLd(ParseHours("30m", '.'), 0.5L));
  EXPECT_EQ(ParseHours("12.5", '.'), 0) << "no marker: nothing converted";
  EXPECT_EQ(ParseHours("", '.'), 0);
  EXPECT_TRUE(NearLd(ParseHours("23h 59m 60s", '.'), 24));
  EXPECT_TRUE(NearLd(ParseHours("2h 30m trailing", '.'), 2.5L)) << "text behind the last marker";
  // A minus sign in front of the cell makes the whole value negative.
  EXPECT_TRUE(NearLd(ParseHours("-1h 30m", '.'), -1.5L));
  EXPECT_TRUE(NearLd(ParseHours(" -0h 30m", '.'), -0.5L));
  EXPECT_EQ(ConversionMessage([] { ParseHours("xh 30m", '.'); }),
            Cp1252("'x' ist kein gültiger Fließkommawert"));
  EXPECT_EQ(ConversionMessage([] { ParseHours("1h 2x m", '.'); }),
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
    EXPECT_TRUE(NearLd(ParseDegrees(Cp1252(c.cell), '.'), c.degrees)) << c.cell;
  }
  EXPECT_EQ(ConversionMessage([] { ParseDegrees(Cp1252("12° x'"), '.'); }),
            Cp1252("' x' ist kein gültiger Fließkommawert"));
}

// A part of an angle or a time as the exports write it ("12", " 05", "36.5"), now and then with
// blanks, a sign, no digits or more digits than a real holds exactly.
std::string PartText(std::mt19937_64& random, char separator, bool first) {
  std::string text(random() % 6 == 0 ? random() % 3 : 0, ' ');
  if (random() % (first ? 3 : 24) == 0) text += '-';
  const unsigned whole = random() % 16 == 0 ? random() % 21 : 1 + random() % 3;
  for (unsigned k = 0; k < whole; ++k) text += static_cast<char>('0' + random() % 10);
  if (random() % 3 == 0) {
    text += separator;
    const unsigned fraction = random() % 16 == 0 ? random() % 21 : random() % 4;
    for (unsigned k = 0; k < fraction; ++k) text += static_cast<char>('0' + random() % 10);
  }
  text.append(random() % 8 == 0 ? random() % 2 : 0, ' ');
  return text;
}

// A cell of right ascension (hours) or declination (degrees): the three parts with their
// markers, each part now and then left out or given another marker, text behind the last one,
// and in some cells one character inserted or replaced anywhere.
std::string AngleText(std::mt19937_64& random, char separator, bool hours) {
  const std::string marks[3] = {hours ? "h" : "\xB0", hours ? "m" : "'",
                                hours ? "s" : (random() % 2 ? "''" : "\"")};
  std::string text;
  for (int part = 0; part < 3; ++part) {
    if (random() % 32 == 0) continue;  // a part left out
    text += PartText(random, separator, part == 0);
    text += random() % 48 == 0 ? std::string(1, "hms'\"\xB0"[random() % 6]) : marks[part];
    if (part < 2 && random() % 2) text += ' ';
  }
  if (random() % 16 == 0) {
    static const char* const kBehind[] = {" x", "''", "\"", "'", " 1\"", "s", " 2h 3m"};
    text += kBehind[random() % 7];
  }
  if (random() % 24 == 0) {
    static const char kOthers[] = {'+',  'e', '.', ',', 'h', 'm',  's', '\xB0',
                                   '\'', '"', 'x', ' ', '-', '\t', '0'};
    const char other = kOthers[random() % sizeof kOthers];
    InsertOrReplace(text, other, random);
  }
  return text;
}

// An angle (hours or degrees) converted by the readers and by the rule: the same bits, or the same
// refusal.
void ExpectAsTheRule(const std::string& cell, char separator, long double factor, bool hours,
                     Agreement& agreement) {
  ExpectSameConversion(
      [&] {
        return hours ? ParseHours(cell, separator, factor) : ParseDegrees(cell, separator, factor);
      },
      [&] {
        return hours ? by_the_rule::ParseHours(cell, separator, factor)
                     : by_the_rule::ParseDegrees(cell, separator, factor);
      },
      cell, separator, agreement);
}

// Two hundred thousand cells: the conversion of angles and times gives exactly the value of the
// rule (the same bits) or refuses the same cells with the same message, under both separators and
// with the factors the readers use (and one so large that the result is not finite). (The fuzz
// targets fuzz_hours and fuzz_degrees compare the two on many more.)
TEST(ParseHoursAndDegrees, GiveWhatTheRuleGives) {
  std::mt19937_64 random(14);
  const long double kFactors[] = {1, 15, 3600, 1e4930L};
  Agreement agreement;
  for (long long n = 0; n < 200000; ++n) {
    const char separator = n % 4 == 3 ? ',' : '.';
    const bool hours = n % 2 == 0;
    const long double factor = kFactors[random() % 64 == 0 ? 3 : random() % 3];
    const std::string cell = AngleText(random, separator, hours);
    ExpectAsTheRule(cell, separator, factor, hours, agreement);
    if (HasFatalFailure()) return;
  }
  std::printf("%lld cells accepted, %lld refused\n", agreement.accepted, agreement.refused);
  EXPECT_GT(agreement.accepted, 150000);
  EXPECT_GT(agreement.refused, 5000);
}

// The edges of the usual form, read in one pass, each against the rule (to the bit): 18 and 19
// digits in a part, zeros with and without a sign, the sign behind a blank, no digit behind the
// separator, the seconds' mark not at the end, a "''" with a double quote in front of it or
// behind it, blanks in front of a mark, both separators and a factor that makes it not finite.
TEST(ParseHoursAndDegrees, UsualCellsAtTheirEdgesGiveWhatTheRuleGives) {
  const std::vector<std::string> kHours = {"999999999999999999h 0m 0s",
                                           "1234567890123456789h 0m 0s",
                                           "0h 0m 0.99999999999999999s",
                                           "0h 0m 0.999999999999999999s",
                                           "-0h 0m 0s",
                                           " -0h 0m 0.0s",
                                           "- 1h 2m 3s",
                                           "1h 2m 3.s",
                                           "1h 2m 3s ",
                                           "1h2m3s",
                                           "  12h   30m   36.25s",
                                           "1h -2m 3s",
                                           "1 h 2m 3s",
                                           "1h 2m 3 s",
                                           "01h 02m 03s",
                                           "1h 2m 3ss",
                                           "1h 2m 3.5.5s",
                                           "-23h 59m 59.9s"};
  const std::vector<std::string> kDegrees = {
      "25\xB0 49' 03''",  "-23\xB0 01' 18''", "0\xB0 33' 37.0\"", "1\xB0 2' 3'' x",
      "1\xB0 2' 3\" x''", "1\xB0 2' 3'' 4\"", "1\xB0 2' 3'\"",    "1\xB0 2' 3'''",
      "-0\xB0 0' 0''",    "1\xB0 2'' 3''",    "1\xB0 2' 3''''",   "1\xB0 2' 3.''",
      "1\xB0 2' '' 3\"",  "1\xB0 2' 3''\""};
  const long double kFactors[] = {1, 15, 3600, 1e4930L};
  Agreement agreement;
  for (const char separator : {'.', ','}) {
    for (const long double factor : kFactors) {
      for (const bool hours : {true, false}) {
        for (std::string cell : hours ? kHours : kDegrees) {
          std::replace(cell.begin(), cell.end(), '.', separator);
          ExpectAsTheRule(cell, separator, factor, hours, agreement);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
  EXPECT_GT(agreement.refused, 0);
  EXPECT_GT(agreement.accepted, agreement.refused);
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
      EXPECT_EQ(ConversionMessage([&] { ParseMarkedNumber(text, '.'); }),
                Cp1252("'' ist kein gültiger Fließkommawert"));
    } else {
      EXPECT_EQ(RealOf(ParseMarkedNumber(text, '.')), value) << cell;
    }
  }
  EXPECT_EQ(ConversionMessage([] { ParseMarkedNumber("120.5 Ost", '.'); }),
            Cp1252("'120.5 Ost' ist kein gültiger Fließkommawert"));
  EXPECT_EQ(ConversionMessage([] { ParseMarkedNumber("", '.'); }),
            Cp1252("'' ist kein gültiger Fließkommawert"));
  // Characters more than nine places behind a marker stay.
  EXPECT_EQ(ConversionMessage([] { ParseMarkedNumber(Cp1252("1° 123456789X"), '.'); }),
            Cp1252("'19X' ist kein gültiger Fließkommawert"));
}

// The rule written out: each marker's first occurrence deleted with the 9 characters behind it,
// in the order ø, °, double quote, apostrophe, on a copy of the cell.
std::string CutMarkers(std::string text, std::string_view markers) {
  for (const char marker : markers) {
    const std::size_t at = text.find(marker);
    if (at != std::string::npos) text.erase(at, 10);
  }
  return text;
}

// `parse` gives for `cell` what ReadNumber gives for `cut` (the cell as the rule on a copy leaves
// it): the same number (a decimal of the same digits, scale and sign, or a real of the same
// bits), or the same refusal of the same text. True when the text converted.
bool GivesWhatTheCutGives(Number (*parse)(std::string_view, char), const std::string& cell,
                          const std::string& cut) {
  Number expected{}, actual{};
  const std::string expectedMessage = ConversionMessage([&] { expected = ReadNumber(cut, '.'); });
  const std::string actualMessage = ConversionMessage([&] { actual = parse(cell, '.'); });
  EXPECT_EQ(actualMessage, expectedMessage) << cell;
  if (expectedMessage.empty()) {
    EXPECT_TRUE(SameNumber(actual, expected)) << cell;
  }
  return expectedMessage.empty();
}

// A random cell of fewer than `maxLength` characters, each one of `usual` with odds of
// (odds - 1) in `odds`, else any one of `all`.
std::string RandomCell(std::mt19937_64& random, std::size_t maxLength, std::string_view usual,
                       std::string_view all, unsigned odds) {
  std::string cell;
  const std::size_t length = random() % maxLength;
  for (std::size_t k = 0; k < length; ++k) {
    cell += random() % odds ? usual[random() % usual.size()] : all[random() % all.size()];
  }
  return cell;
}

// Cells of digits, blanks, a point and the markers in every order and at every distance from the
// end (the marked number converts many of them in place): the same value, or the same refusal of
// the same text, as the rule on a copy.
TEST(ParseMarkedNumber, GivesWhatTheRuleOnACopyGives) {
  const std::string markers = Cp1252("ø°\"'");
  const std::string alphabet = markers + "0123456789 .-";
  std::mt19937_64 random(14);
  int inPlace = 0;
  for (int n = 0; n < 200000; ++n) {
    // Mostly digits, with a marker now and then.
    const std::string cell = RandomCell(random, 24, "0123456789", alphabet, 4);
    GivesWhatTheCutGives(ParseMarkedNumber, cell, CutMarkers(cell, markers));
    if (::testing::Test::HasFailure()) return;
    const std::size_t first = cell.find_first_of(markers);
    inPlace += first != std::string::npos && cell.size() - first <= 10;
  }
  EXPECT_GT(inPlace, 20000);
}

TEST(ParseMagnitude, DropsTheMagMarker) {
  EXPECT_EQ(RealOf(ParseMagnitude("-1.4 mag", '.')), -1.4L);
  EXPECT_EQ(RealOf(ParseMagnitude(" -12.74 mag", '.')), -12.74L);
  EXPECT_EQ(RealOf(ParseMagnitude("3.5", '.')), 3.5L);
  EXPECT_EQ(ConversionMessage([] { ParseMagnitude("", '.'); }),
            Cp1252("'' ist kein gültiger Fließkommawert"));
  EXPECT_EQ(ConversionMessage([] { ParseMagnitude("-1.4mag", '.'); }),
            Cp1252("'-1.4mag' ist kein gültiger Fließkommawert"));
  // The mark takes at most 10 characters: what stands further behind it is converted.
  EXPECT_EQ(RealOf(ParseMagnitude("-1.4 mag      ", '.')), -1.4L);
  EXPECT_EQ(ConversionMessage([] { ParseMagnitude("-1.4 magnitudes", '.'); }),
            Cp1252("'-1.4s' ist kein gültiger Fließkommawert"));
}

// Cells of digits, blanks, a point, a sign and the letters of the mark (the magnitude converts
// most of them in place): the same value, or the same refusal of the same text, as the rule on a
// copy, the first " mag" deleted with the 6 characters behind it.
TEST(ParseMagnitude, GivesWhatTheRuleOnACopyGives) {
  const std::string alphabet = "0123456789 .-mag";
  std::mt19937_64 random(15);
  int inPlace = 0;
  for (int n = 0; n < 200000; ++n) {
    std::string cell = RandomCell(random, 20, "0123456789 ", alphabet, 3);
    if (random() % 2) cell.insert(random() % (cell.size() + 1), " mag");
    std::string cut = cell;
    const std::size_t at = cut.find(" mag");
    if (at != std::string::npos) cut.erase(at, 10);
    const bool converted = GivesWhatTheCutGives(ParseMagnitude, cell, cut);
    if (::testing::Test::HasFailure()) return;
    inPlace += converted && at != std::string::npos;
  }
  EXPECT_GT(inPlace, 2000);
}

TEST(CellParsers, ReadCommaDecimalsUnderACommaLocale) {
  EXPECT_EQ(RealOf(ParseMagnitude("-1,4 mag", ',')), -1.4L);
  EXPECT_EQ(RealOf(ParseMarkedNumber(Cp1252("45,3° Ost"), ',')), 45.3L);
  EXPECT_TRUE(NearLd(ParseDegrees(Cp1252("21° 58' 40,5\""), ','), 21 + 58 / 60.0L + 40.5L / 3600));
  EXPECT_EQ(ConversionMessage([] { ParseMagnitude("-1.4 mag", ','); }),
            Cp1252("'-1.4' ist kein gültiger Fließkommawert"));
}

}  // namespace
}  // namespace jahrtab::testing
