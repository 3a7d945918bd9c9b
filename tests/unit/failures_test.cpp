// The messages of failures: the conversion failures, the texts of the file error codes and the
// two lines of the runtime error box.
#include "vocabulary/failures.h"

#include <gtest/gtest.h>

#include "tests/unit/test_support.h"

namespace jahrtab::testing {
namespace {

TEST(FileFailureMessage, NamesTheFourKnownCodesAndNumbersTheRest) {
  // The last two codes stand for the rest: 112 has no text of its own and comes out as its decimal
  // number. Cp1252 turns the expected texts into the bytes the message holds, which matters for
  // the umlauts.
  const std::pair<int, const char*> cases[] = {
      {2, "Datei nicht gefunden"},    {3, "Ungültiger Dateiname"}, {4, "Zu viele Dateien geöffnet"},
      {5, "Dateizugriff verweigert"}, {112, "I/O-Fehler 112"},     {29, "I/O-Fehler 29"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(FileFailureMessage(code), Cp1252(text)) << code;
}

TEST(RuntimeErrorText, AppendsAPeriodUnlessThereIsOne) {
  // The address is only printed, as sixteen upper-case hexadecimal digits filled with zeros on the
  // left, so nothing need lie there.
  const void* const address = reinterpret_cast<const void*>(std::uintptr_t{0x4015A0});
  // An empty message gains no period: the text then ends with the line feed of the first line.
  const std::pair<const char*, const char*> cases[] = {
      {"Dateizugriff verweigert", "Dateizugriff verweigert."},
      {"schon mit Punkt.", "schon mit Punkt."},
      {"", ""},
  };
  for (const auto& [message, second] : cases) {
    EXPECT_EQ(
        RuntimeErrorText("DateiFehler", "jahrtab.exe", address, message),
        std::string("Exception DateiFehler im Modul jahrtab.exe bei 00000000004015A0.\n") + second);
  }
}

TEST(RaiseNotReal, QuotesTheTextInTheMessage) {
  EXPECT_EQ(ConversionMessage([] { RaiseNotReal("1,5"); }),
            Cp1252("'1,5' ist kein gültiger Fließkommawert"));
  EXPECT_EQ(ConversionMessage([] { RaiseNotInteger(""); }),
            Cp1252("'' ist kein gültiger Integerwert"));
}

}  // namespace
}  // namespace jahrtab::testing
