// The program's own texts, as Windows-1252 bytes (the code page of the exports and of the year
// file): its messages, the words it writes into the year file and the words it looks for in the
// exports. (The section markers stand with the exports in vocabulary/exports.h; the column words
// of the headings with the values under them in the year file writer.) Non-ASCII letters are
// written as escapes; the readable form stands beside each.
// A hex escape swallows every hex digit behind it, so a letter a-f after an escape needs a
// string break ("ge\xF6" "ffnet").
#pragma once

namespace jahrtab::texts {

inline constexpr char kTitleError[] = "FEHLER";
inline constexpr char kTitleInfo[] = "Info";
inline constexpr char kTitleRuntime[] = "Anwendungsfehler";

inline constexpr char kUsage[] = "Aufruf: JAHRTAB {Jahr}";

// The answer to --help (also -h and /?), lines of at most 72 characters:
//   JAHRTAB wandelt die Ephemeriden-Exporte eines Jahres in eine
//   Jahresdatei um.
//
//   Aufruf: JAHRTAB Jahr [keep]
//
//   Liest im aktuellen Ordner die 13 Exporte des Jahres (_OR, _SO, _MO,
//   _ME, _VE, _MA, _JU, _SA, _UR, _NE, _PL, _JG, _JM mit Jahr und .TXT,
//   z. B. _SO2026.TXT) und schreibt dort die Jahresdatei, z. B. _2026.TXT.
//   Mit einem zweiten Argument (z. B. keep) bleiben die Exporte erhalten,
//   sonst werden sie nach dem Umwandeln gelöscht.
//
//   Statt des Jahres darf der Pfad eines Exports stehen, wie ihn Windows
//   übergibt, wenn man einen Export auf das Programm zieht: Dann wird das
//   Jahr dieses Exports in dessen Ordner umgewandelt.
//
//   Exitcodes: 0 umgewandelt, 1 Anwendungsfehler (Datei oder Zahl),
//   2 abgebrochen (Meldung FEHLER).
//
//   JAHRTAB --version zeigt die Version, --help (-h, /?) diesen Text.
inline constexpr char kHelp[] =
    "JAHRTAB wandelt die Ephemeriden-Exporte eines Jahres in eine\n"
    "Jahresdatei um.\n"
    "\n"
    "Aufruf: JAHRTAB Jahr [keep]\n"
    "\n"
    "Liest im aktuellen Ordner die 13 Exporte des Jahres (_OR, _SO, _MO,\n"
    "_ME, _VE, _MA, _JU, _SA, _UR, _NE, _PL, _JG, _JM mit Jahr und .TXT,\n"
    "z. B. _SO2026.TXT) und schreibt dort die Jahresdatei, z. B. _2026.TXT.\n"
    "Mit einem zweiten Argument (z. B. keep) bleiben die Exporte erhalten,\n"
    "sonst werden sie nach dem Umwandeln gel\xF6scht.\n"
    "\n"
    "Statt des Jahres darf der Pfad eines Exports stehen, wie ihn Windows\n"
    "\xFC"
    "bergibt, wenn man einen Export auf das Programm zieht: Dann wird das\n"
    "Jahr dieses Exports in dessen Ordner umgewandelt.\n"
    "\n"
    "Exitcodes: 0 umgewandelt, 1 Anwendungsfehler (Datei oder Zahl),\n"
    "2 abgebrochen (Meldung FEHLER).\n"
    "\n"
    "JAHRTAB --version zeigt die Version, --help (-h, /?) diesen Text.";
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
// "Sonnenephemeriden ohne Dämmerung. Einschalten und nochmal von vorn!"
inline constexpr char kNoTwilight[] =
    "Sonnenephemeriden ohne D\xE4mmerung. Einschalten und nochmal von vorn!";
// "Ungültige Jupiter-Mond-Nummer!"
inline constexpr char kBadSatellite[] = "Ung\xFCltige Jupiter-Mond-Nummer!";
inline constexpr char kDone[] = "Konvertierung abgeschlossen";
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

// The location line of the year file: "<place>, Breite <latitude>, Länge <longitude>".
inline constexpr char kLatitude[] = ", Breite ";
inline constexpr char kLongitude[] = ", L\xE4nge ";  // ", Länge "

// Words of the exports: the sun export's 15th heading, which only an export with the twilight
// columns has, and the mark of an eastern elongation in a planet export.
inline constexpr char kTwilightHeading[] = "Naut. Anf.";
inline constexpr char kEast[] = "Ost";

}  // namespace jahrtab::texts
