// The program's own texts, as Windows-1252 bytes (the code page of the exports and of the year
// file): its messages, the words it writes into the year file and the words it looks for in the
// exports.
//
// Given: nothing.
// Returns: the texts.
// Fails: never when it runs; the build stops (the checks at the end of this file) where the number
// of the exports or the codes these texts name are not those of vocabulary/exports.h.
//
// The section markers stand with the exports in vocabulary/exports.h; the column words of the
// headings with the values under them in the year file writer. Non-ASCII letters are written as
// escapes; the readable form stands beside each. A hex escape swallows every hex digit behind it,
// so a letter a-f after an escape needs a string break ("ge\xF6" "ffnet").
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "vocabulary/digits.h"
#include "vocabulary/exports.h"

namespace jahrtab::texts {

inline constexpr char kTitleError[] = "FEHLER";
inline constexpr char kTitleInfo[] = "Info";
inline constexpr char kTitleRuntime[] = "Anwendungsfehler";

inline constexpr char kUsage[] = "Aufruf: JAHRTAB {Jahr}";

// The lines after the first of the usage box: first how to start the program by a drop (the
// advice of a dropped file that is no export, kDropAdvice), then on the command line.
#ifdef _WIN32
//   "Oder doppelklicken Sie „Jahrbuch umwandeln.bat“: Sie fragt nach dem Ordner."
//   "In der Eingabeaufforderung: JAHRTAB Jahr [keep] im Ordner der Exporte; mehr mit JAHRTAB
//   --help."
inline constexpr char kUsageMore[] =
    "Oder doppelklicken Sie \x84Jahrbuch umwandeln.bat\x93: Sie fragt nach dem Ordner.\n"
    "In der Eingabeaufforderung: JAHRTAB Jahr [keep] im Ordner der Exporte; mehr mit JAHRTAB "
    "--help.";
#else
inline constexpr char kUsageMore[] =
    "Im Ordner der Exporte: jahrtab Jahr [keep]; mehr mit jahrtab --help.";
#endif

// The answer to --help (also -h and /?). A box wraps its lines itself, so on Windows each
// paragraph is one line; a terminal gets lines of at most 72 characters.
#ifdef _WIN32
//   JAHRTAB wandelt die Ephemeriden-Exporte eines Jahres in eine Jahresdatei um.
//
//   Aufruf: JAHRTAB Jahr [keep]
//
//   Liest im aktuellen Ordner die 13 Exporte des Jahres (_OR, _SO, _MO, _ME, _VE, _MA, _JU,
//   _SA, _UR, _NE, _PL, _JG, _JM mit Jahr und .TXT, z. B. _SO2026.TXT) und schreibt dort die
//   Jahresdatei, z. B. _2026.TXT. Mit einem zweiten Argument (z. B. keep) bleiben die Exporte
//   erhalten, sonst werden sie nach dem Umwandeln gelöscht.
//
//   Statt des Jahres darf der Pfad eines Exports oder seines Ordners stehen, wie ihn Windows
//   übergibt, wenn man einen Export oder den Ordner auf JAHRTAB zieht: Dann wird das Jahr der
//   Exporte in ihrem Ordner umgewandelt. Mehrere Exporte eines Jahres aus einem Ordner zugleich
//   gelten wie einer. Eine Verknüpfung mit dem Ziel "JAHRTAB.EXE keep" behält dabei die
//   Exporte.
//
//   Exitcodes: 0 umgewandelt, 1 Anwendungsfehler (Datei oder Zahl), 2 abgebrochen (Meldung
//   FEHLER).
//
//   JAHRTAB --version zeigt die Version, --help (-h, /?) diesen Text.
inline constexpr char kHelp[] =
    "JAHRTAB wandelt die Ephemeriden-Exporte eines Jahres in eine Jahresdatei um.\n"
    "\n"
    "Aufruf: JAHRTAB Jahr [keep]\n"
    "\n"
    "Liest im aktuellen Ordner die 13 Exporte des Jahres (_OR, _SO, _MO, _ME, _VE, _MA, _JU, "
    "_SA, _UR, _NE, _PL, _JG, _JM mit Jahr und .TXT, z. B. _SO2026.TXT) und schreibt dort die "
    "Jahresdatei, z. B. _2026.TXT. Mit einem zweiten Argument (z. B. keep) bleiben die Exporte "
    "erhalten, sonst werden sie nach dem Umwandeln gel\xF6scht.\n"
    "\n"
    "Statt des Jahres darf der Pfad eines Exports oder seines Ordners stehen, wie ihn Windows "
    "\xFC"
    "bergibt, wenn man einen Export oder den Ordner auf JAHRTAB zieht: Dann wird das Jahr der "
    "Exporte in ihrem Ordner umgewandelt. Mehrere Exporte eines Jahres aus einem Ordner "
    "zugleich gelten wie einer. Eine Verkn\xFCpfung mit dem Ziel \"JAHRTAB.EXE keep\" "
    "beh\xE4lt dabei die Exporte.\n"
    "\n"
    "Exitcodes: 0 umgewandelt, 1 Anwendungsfehler (Datei oder Zahl), 2 abgebrochen (Meldung "
    "FEHLER).\n"
    "\n"
    "JAHRTAB --version zeigt die Version, --help (-h, /?) diesen Text.";
#else
//   JAHRTAB wandelt die Ephemeriden-Exporte eines Jahres in eine
//   Jahresdatei um.
//
//   Aufruf: jahrtab Jahr [keep]
//
//   Liest im aktuellen Ordner die 13 Exporte des Jahres (_OR, _SO, _MO,
//   _ME, _VE, _MA, _JU, _SA, _UR, _NE, _PL, _JG, _JM mit Jahr und .TXT,
//   z. B. _SO2026.TXT) und schreibt dort die Jahresdatei, z. B. _2026.TXT.
//   Mit einem zweiten Argument (z. B. keep) bleiben die Exporte erhalten,
//   sonst werden sie nach dem Umwandeln gelöscht.
//
//   Statt des Jahres darf der Pfad eines Exports oder seines Ordners
//   stehen, wie ihn ein Dateimanager übergibt, wenn man ihn auf das
//   Programm zieht: Dann wird das Jahr der Exporte in ihrem Ordner
//   umgewandelt. Mehrere Exporte eines Jahres aus einem Ordner zugleich
//   gelten wie einer. Mit keep davor (jahrtab keep Pfad) bleiben die
//   Exporte erhalten.
//
//   Zahlen liest es mit dem Dezimaltrennzeichen von LC_NUMERIC (unter
//   de_DE.UTF-8 ein Komma); mit LC_NUMERIC=C.UTF-8 gilt der Punkt.
//
//   Exitcodes: 0 umgewandelt, 1 Anwendungsfehler (Datei oder Zahl),
//   2 abgebrochen (Meldung FEHLER).
//
//   jahrtab --version zeigt die Version, --help (-h, /?) diesen Text.
inline constexpr char kHelp[] =
    "JAHRTAB wandelt die Ephemeriden-Exporte eines Jahres in eine\n"
    "Jahresdatei um.\n"
    "\n"
    "Aufruf: jahrtab Jahr [keep]\n"
    "\n"
    "Liest im aktuellen Ordner die 13 Exporte des Jahres (_OR, _SO, _MO,\n"
    "_ME, _VE, _MA, _JU, _SA, _UR, _NE, _PL, _JG, _JM mit Jahr und .TXT,\n"
    "z. B. _SO2026.TXT) und schreibt dort die Jahresdatei, z. B. _2026.TXT.\n"
    "Mit einem zweiten Argument (z. B. keep) bleiben die Exporte erhalten,\n"
    "sonst werden sie nach dem Umwandeln gel\xF6scht.\n"
    "\n"
    "Statt des Jahres darf der Pfad eines Exports oder seines Ordners\n"
    "stehen, wie ihn ein Dateimanager \xFC"
    "bergibt, wenn man ihn auf das\n"
    "Programm zieht: Dann wird das Jahr der Exporte in ihrem Ordner\n"
    "umgewandelt. Mehrere Exporte eines Jahres aus einem Ordner zugleich\n"
    "gelten wie einer. Mit keep davor (jahrtab keep Pfad) bleiben die\n"
    "Exporte erhalten.\n"
    "\n"
    "Zahlen liest es mit dem Dezimaltrennzeichen von LC_NUMERIC (unter\n"
    "de_DE.UTF-8 ein Komma); mit LC_NUMERIC=C.UTF-8 gilt der Punkt.\n"
    "\n"
    "Exitcodes: 0 umgewandelt, 1 Anwendungsfehler (Datei oder Zahl),\n"
    "2 abgebrochen (Meldung FEHLER).\n"
    "\n"
    "jahrtab --version zeigt die Version, --help (-h, /?) diesen Text.";
#endif
// The answer to --version: the program's name, a blank and its version.
inline constexpr char kProgramName[] = "jahrtab";
// "Nicht alle Dateien gefunden. Evtl. Warteschleife verlängern, siehe abruf.txt"
inline constexpr char kFilesMissing[] =
    "Nicht alle Dateien gefunden. Evtl. Warteschleife verl\xE4ngern, siehe abruf.txt";
// "Export " + the export's file name + " hat sich beim Umwandeln geändert. Evtl. Warteschleife
// verlängern, siehe abruf.txt"
inline constexpr char kExportChanged[] = "Export ";
inline constexpr char kExportChangedEnd[] =
    " hat sich beim Umwandeln ge\xE4ndert. Evtl. Warteschleife verl\xE4ngern, siehe abruf.txt";
// The lines after it: the exports missing ("Es fehlen: _JU2026.TXT, _NE2026.TXT", one alone "Es
// fehlt: _JU2026.TXT"), or, when all
// thirteen are, "Keiner der 13 Exporte für 2026 ist da."; the folder looked in; and the years of
// other exports in that folder ("Im Ordner liegen Exporte für: 2025, 2027", at most
// kMostOtherYears of them, then ", …").
inline constexpr char kMissingExports[] = "Es fehlen: ";
inline constexpr char kMissingExport[] = "Es fehlt: ";  // one alone
inline constexpr char kNoExportThere[] = "Keiner der 13 Exporte f\xFCr %s ist da.";
inline constexpr char kFolderLookedIn[] = "Ordner: ";
inline constexpr char kOtherYears[] = "Im Ordner liegen Exporte f\xFCr: ";
inline constexpr char kMoreOtherYears[] = ", \x85";  // ", …"
// "Sonnenephemeriden ohne Dämmerung. Einschalten und nochmal von vorn!"
inline constexpr char kNoTwilight[] =
    "Sonnenephemeriden ohne D\xE4mmerung. Einschalten und nochmal von vorn!";
// "Ungültige Jupiter-Mond-Nummer!"
inline constexpr char kBadSatellite[] = "Ung\xFCltige Jupiter-Mond-Nummer!";
// The second line of its box, after the first three lines with an invalid number, which are
// shown each with its line: "Datei _JM2026.TXT: 576 weitere Zeilen übergangen." (one: "Datei
// _JM2026.TXT: 1 weitere Zeile übergangen.") once the export is read, or, when not one line had a
// valid number (the run stops then), "Keine Zeile von _JM2026.TXT hat eine gültige Nummer (I, II,
// III, IV)."
inline constexpr char kSatLinesSkipped[] =
    "Datei %s: %s weitere Zeilen \xFC"
    "bergangen.";
inline constexpr char kSatLineSkipped[] =
    "Datei %s: 1 weitere Zeile \xFC"
    "bergangen.";
inline constexpr char kSatNoLineValid[] =
    "Keine Zeile von %s hat eine g\xFCltige Nummer (I, II, III, IV).";
inline constexpr char kDone[] = "Konvertierung abgeschlossen";
// The lines after it: what was written and what became of the exports, then a line for each
// export that seems not to hold its whole year (at most kMostHints, then how many more).
//   "_2026.TXT geschrieben, die 13 Exporte gelöscht." (or "... behalten.")
//   "Hinweis: _MA2026.TXT hat 300 Tage, das Jahr 365." (one row: "hat 1 Tag")
//   "Hinweis: _JG2026.TXT ohne Durchgänge." / "Hinweis: _JM2026.TXT ohne Ereignisse."
//   "Hinweis: 3 weitere Exporte unvollständig." (one: "Hinweis: 1 weiterer Export unvollständig.")
inline constexpr char kWrittenDeleted[] = "%s geschrieben, die 13 Exporte gel\xF6scht.";
inline constexpr char kWrittenKept[] = "%s geschrieben, die 13 Exporte behalten.";
inline constexpr char kHintDays[] = "Hinweis: %s hat %s Tage, das Jahr %s.";
inline constexpr char kHintDay[] = "Hinweis: %s hat 1 Tag, das Jahr %s.";
inline constexpr char kHintNoTransits[] = "Hinweis: %s ohne Durchg\xE4nge.";
inline constexpr char kHintNoEvents[] = "Hinweis: %s ohne Ereignisse.";
inline constexpr char kHintMore[] = "Hinweis: %s weitere Exporte unvollst\xE4ndig.";
inline constexpr char kHintOneMore[] = "Hinweis: 1 weiterer Export unvollst\xE4ndig.";
// "Ungültige Jahresangabe: " + the year text
inline constexpr char kBadYearText[] = "Ung\xFCltige Jahresangabe: ";
// "Zu viele Einträge in " + the export's file name
inline constexpr char kTooManyRows[] = "Zu viele Eintr\xE4ge in ";
// "Zeile zu lang in " + the export's file name
inline constexpr char kLineTooLong[] = "Zeile zu lang in ";

// "'%s' ist kein gültiger Fließkommawert" and "'%s' ist kein gültiger Integerwert": the text
// is put between the quote and the rest.
inline constexpr char kNotReal[] = "' ist kein g\xFCltiger Flie\xDFkommawert";
inline constexpr char kNotInteger[] = "' ist kein g\xFCltiger Integerwert";

inline constexpr char kFileNotFound[] = "Datei nicht gefunden";    // code 2
inline constexpr char kBadFileName[] = "Ung\xFCltiger Dateiname";  // code 3
inline constexpr char kTooManyOpen[] =
    "Zu viele Dateien ge\xF6"
    "ffnet";                                                        // code 4
inline constexpr char kAccessDenied[] = "Dateizugriff verweigert";  // code 5
inline constexpr char kIoError[] = "I/O-Fehler ";                   // other codes + number

// The line after the place line of the runtime error box where the cause is known: a cell that
// would be a number with the other decimal separator, and a full disk (code 112). The separator
// hint names the setting the user can change: on Windows the one it shows as "Region", on Linux
// the locale of the numbers, LC_NUMERIC, with its value, and the variable that sets it for the
// program (LC_ALL where it decides, else LC_NUMERIC).
#ifdef _WIN32
//   "Hinweis: Die Zahl hat einen Punkt, die Windows-Einstellung „Region“ verlangt ein Komma."
//   "Hinweis: Die Zahl hat ein Komma, die Windows-Einstellung „Region“ verlangt einen Punkt."
inline constexpr char kHintPointNotComma[] =
    "Hinweis: Die Zahl hat einen Punkt, die Windows-Einstellung \x84Region\x93 verlangt ein "
    "Komma.";
inline constexpr char kHintCommaNotPoint[] =
    "Hinweis: Die Zahl hat ein Komma, die Windows-Einstellung \x84Region\x93 verlangt einen "
    "Punkt.";
#else
//   "Hinweis: Die Zahl hat einen Punkt, LC_NUMERIC (de_DE.UTF-8) verlangt ein Komma; mit
//   LC_NUMERIC=C.UTF-8 gilt der Punkt."
//   "Hinweis: Die Zahl hat ein Komma, LC_NUMERIC (C.UTF-8) verlangt einen Punkt; mit
//   LC_NUMERIC=de_DE.UTF-8 gilt das Komma."
inline constexpr char kHintPointNotComma[] =
    "Hinweis: Die Zahl hat einen Punkt, LC_NUMERIC (%s) verlangt ein Komma; mit %s=C.UTF-8 gilt "
    "der Punkt.";
inline constexpr char kHintCommaNotPoint[] =
    "Hinweis: Die Zahl hat ein Komma, LC_NUMERIC (%s) verlangt einen Punkt; mit %s=de_DE.UTF-8 "
    "gilt das Komma.";
#endif
inline constexpr char kHintDiskFull[] =
    "Hinweis: Kein Platz (Datentr\xE4ger voll, Kontingent oder Dateigr\xF6\xDF"
    "e erreicht).";

// The third line of the runtime error box, and the second of the invalid satellite number box:
// "Datei <name>, Zeile <n>, Spalte <k> (<heading>)".
inline constexpr char kPlaceFile[] = "Datei ";
inline constexpr char kPlaceLine[] = ", Zeile ";
inline constexpr char kPlaceField[] = ", Spalte ";

// The first line of the runtime error box: "Exception <class> im Modul <module> bei <address>."
inline constexpr char kRuntimeException[] = "Exception ";
inline constexpr char kRuntimeInModule[] = " im Modul ";
inline constexpr char kRuntimeAt[] = " bei ";
// Class names shown in the first line of the runtime error box.
inline constexpr char kFileFailureClass[] = "DateiFehler";
inline constexpr char kConversionFailureClass[] = "KonvertierungsFehler";
inline constexpr char kOutOfMemoryClass[] = "SpeicherFehler";
inline constexpr char kOtherFailureClass[] = "LaufzeitFehler";
inline constexpr char kOutOfMemory[] = "Zu wenig Arbeitsspeicher";

// One run per folder: the FEHLER box of a run started in a folder in which another run converts,
// followed by the folder's line (kFolderLookedIn and the path).
inline constexpr char kFolderBusy[] = "JAHRTAB wandelt in diesem Ordner schon um.";

// An export that a spreadsheet program saved in a way the run cannot read as the original: a
// "FEHLER" box of four lines, the finding, the place ("Datei _MO2026.TXT, Zeile 2, Spalte 15
// (Phase)"), what was expected and where the guide says how to keep an export.
//   "Ungültiges Datum: 2026/01/01" / "Erwartet: ein Datum wie 01.01.2026."
//   "Die Daten von _SO2026.TXT passen nicht zu denen von _MO2026.TXT."
//     / "Erwartet: 01.01.2026 wie in _MO2026.TXT."
//   "Unmögliche Phase: 913"
//     / "Erwartet: eine Zahl von 0 bis 1 mit dem Dezimaltrennzeichen der Exporte."
//   "Geteilte Jupiter-Mond-Zelle: II"
//     / "Erwartet: Mond und Ereignis in einer Zelle, etwa „II, SA“."
//   "Unlesbares Zeichen in _SO2026.TXT"
//     / "Erwartet: Windows-1252, UTF-8 oder UTF-16 wie beim Export."
//   "Mehr Zellen als Überschriften in _SO2026.TXT" (a sun line split at its decimal commas)
//     / "Erwartet: 22 Zellen wie die Überschriften, nur durch Tabulatoren getrennt."
//   "Hinweis: Mit einer Tabellenkalkulation gespeichert? LIESMICH.TXT, Abschnitt „Exporte
//   bearbeiten“, sagt wie."
// The hint also follows the runtime error box of a cell that is no number on a line with more
// cells than the export's headings (a spreadsheet split its cells at their decimal commas).
inline constexpr char kSheetBadDate[] = "Ung\xFCltiges Datum: %s";
inline constexpr char kSheetBadDateExpected[] = "Erwartet: ein Datum wie 01.01.2026.";
inline constexpr char kSheetOtherDates[] = "Die Daten von %s passen nicht zu denen von %s.";
inline constexpr char kSheetOtherDatesExpected[] = "Erwartet: %s wie in %s.";
inline constexpr char kSheetBadPhase[] = "Unm\xF6gliche Phase: %s";
inline constexpr char kSheetBadPhaseExpected[] =
    "Erwartet: eine Zahl von 0 bis 1 mit dem Dezimaltrennzeichen der Exporte.";
inline constexpr char kSheetSplitSatellite[] = "Geteilte Jupiter-Mond-Zelle: %s";
inline constexpr char kSheetSplitSatelliteExpected[] =
    "Erwartet: Mond und Ereignis in einer Zelle, etwa \x84II, SA\x93.";
inline constexpr char kSheetUnreadable[] = "Unlesbares Zeichen in %s";
inline constexpr char kSheetUnreadableExpected[] =
    "Erwartet: Windows-1252, UTF-8 oder UTF-16 wie beim Export.";
inline constexpr char kSheetSplitLine[] =
    "Mehr Zellen als \xDC"
    "berschriften in %s";
inline constexpr char kSheetSplitLineExpected[] =
    "Erwartet: %s Zellen wie die \xDC"
    "berschriften, nur durch Tabulatoren getrennt.";
inline constexpr char kHintSpreadsheet[] =
    "Hinweis: Mit einer Tabellenkalkulation gespeichert? LIESMICH.TXT, Abschnitt "
    "\x84"
    "Exporte bearbeiten\x93, sagt wie.";

// What a user meets first: an argument that is no option, a drop that is no export, a folder
// dropped in place of the year, a file held by another program, a year file from before.
//   "Unbekannte Option: -V", the first line of the usage box then.
inline constexpr char kUnknownOption[] = "Unbekannte Option: ";
//   "Kein Export: _SO2026 (1).TXT" (the name of a file dropped that is no export, also among
//   several), then the advice how to drop; it is also the usage box's second line.
inline constexpr char kNoExport[] = "Kein Export: ";
#ifdef _WIN32
inline constexpr char kDropAdvice[] =
    "Ziehen Sie einen der 13 Exporte (etwa _SO2026.TXT) oder ihren Ordner auf JAHRTAB.EXE.";
#else
inline constexpr char kDropAdvice[] =
    "Geben Sie einen der 13 Exporte (etwa _SO2026.TXT) oder ihren Ordner als Argument an.";
#endif
//   Several files dropped at once that are not the exports of one year from one folder.
inline constexpr char kDropOneYear[] = "Bitte nur Exporte eines Jahres aus einem Ordner ziehen.";
//   A folder dropped that holds exports of several years: the years, then "Ordner: ..." and the
//   advice to drop one export. (A folder without exports gets the missing-exports box with
//   kNoExportInFolder in place of the exports missing.)
inline constexpr char kSeveralYears[] = "Im Ordner liegen Exporte mehrerer Jahre: ";
#ifdef _WIN32
inline constexpr char kHintDropOne[] =
    "Hinweis: Ziehen Sie einen Export des gew\xFCnschten Jahres auf JAHRTAB.EXE.";
#else
inline constexpr char kHintDropOne[] =
    "Hinweis: Geben Sie den Pfad eines Exports des gew\xFCnschten Jahres an.";
#endif
inline constexpr char kNoExportInFolder[] = "Im Ordner liegt keiner der 13 Exporte.";
//   A drop out of a zip archive opened in Explorer (a copy in the system's temporary folder).
inline constexpr char kHintInArchive[] =
    "Hinweis: Die Exporte liegen noch im ZIP-Archiv; bitte erst entpacken.";
//   Code 32: another program holds the file open.
inline constexpr char kHintHeldOpen[] =
    "Hinweis: Die Datei ist in einem anderen Programm ge\xF6"
    "ffnet (etwa einer Tabellenkalkulation); bitte dort schlie\xDF"
    "en und erneut starten.";
//   A failure after the rename of the year file, with all thirteen exports still there:
//   "_2026.TXT ist geschrieben; die 13 Exporte sind behalten."
inline constexpr char kWrittenExportsStay[] = "%s ist geschrieben; die 13 Exporte sind behalten.";
//   No export of the year there, but its year file: "_2026.TXT liegt schon da (geschrieben am
//   04.01.2027 um 21:52)." (its modification time, local).
inline constexpr char kYearFileThere[] = "%s liegt schon da (geschrieben am %s um %s).";

// Not shown in any box (tools/texts.py reads the messages above this line).

// The location line of the year file: "<place>, Breite <latitude>, Länge <longitude>".
inline constexpr char kLatitude[] = ", Breite ";
inline constexpr char kLongitude[] = ", L\xE4nge ";  // ", Länge "

// Words of the exports: the sun export's 15th heading, which only an export with the twilight
// columns has, and the mark of an eastern elongation in a planet export.
inline constexpr char kTwilightHeading[] = "Naut. Anf.";
inline constexpr char kEast[] = "Ost";

// ---- The exports in the texts: kExportCount and kExportCodes, checked at compile time ----

// Whether `word` stands in `text` from `at` on. (Character by character: the searches of
// std::string_view are no constant expressions in every build, as under the sanitizers.)
constexpr bool StandsAt(std::string_view text, std::size_t at, std::string_view word) {
  if (at > text.size() || text.size() - at < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (text[at + k] != word[k]) return false;
  }
  return true;
}

// Whether `text` names the number of the exports as `count`: every number that stands in front
// of " Export" ("die 13 Exporte", "einen der 13 Exporte") is `count`, and there is one.
constexpr bool NamesExportCount(std::string_view text, std::size_t count) {
  constexpr std::string_view kWord = " Export";
  bool named = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!StandsAt(text, at, kWord)) continue;
    std::size_t from = at;
    while (from > 0 && IsDigit(text[from - 1])) --from;
    if (from == at) continue;  // no number in front ("Mehrere Exporte")
    std::size_t number = 0;
    for (std::size_t k = from; k < at; ++k) number = number * 10 + DigitValue(text[k]);
    if (number != count) return false;
    named = true;
  }
  return named;
}

// Whether `text` lists the codes of the exports: a list in parentheses, "(_OR, _SO, ..., _JM",
// its items apart by a comma and a blank or a line end, each item one of `codes`, every code
// once.
constexpr bool ListsExportCodes(std::string_view text,
                                const std::array<std::string_view, kExportCount>& codes) {
  std::size_t at = 0;
  while (at < text.size() && !StandsAt(text, at, "(_")) ++at;
  if (at == text.size()) return false;
  ++at;
  std::array<bool, kExportCount> listed{};
  std::size_t items = 0;
  for (;;) {
    std::size_t k = 0;
    while (k < codes.size() && !StandsAt(text, at, codes[k])) ++k;
    if (k == codes.size() || listed[k]) return false;
    listed[k] = true;
    ++items;
    at += codes[k].size();
    if (at + 2 > text.size() || text[at] != ',' ||
        (text[at + 1] != kBlank && text[at + 1] != '\n')) {
      break;
    }
    at += 2;
  }
  return items == codes.size();
}

static_assert(NamesExportCount(kHelp, kExportCount) && ListsExportCodes(kHelp, kExportCodes),
              "the help names the exports of vocabulary/exports.h");
static_assert(NamesExportCount(kNoExportThere, kExportCount) &&
                  NamesExportCount(kWrittenDeleted, kExportCount) &&
                  NamesExportCount(kWrittenKept, kExportCount) &&
                  NamesExportCount(kDropAdvice, kExportCount) &&
                  NamesExportCount(kNoExportInFolder, kExportCount) &&
                  NamesExportCount(kWrittenExportsStay, kExportCount),
              "the messages name the number of the exports, kExportCount");

}  // namespace jahrtab::texts
