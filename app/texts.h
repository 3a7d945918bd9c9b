// The program's own texts, as Windows-1252 bytes (the code page of the exports and of the year
// file). Non-ASCII letters are written as escapes; the readable form stands beside each.
// A hex escape swallows every hex digit behind it, so a letter a-f after an escape needs a
// string break ("ge\xF6" "ffnet").
#pragma once

namespace jahrtab::texts {

inline constexpr char kTitleError[] = "FEHLER";
inline constexpr char kTitleInfo[] = "Info";
inline constexpr char kTitleRuntime[] = "Anwendungsfehler";

inline constexpr char kUsage[] = "Aufruf: JAHRTAB {Jahr}";
// "Nicht alle Dateien gefunden. Evtl. Warteschleife verlängern, siehe abruf.txt"
inline constexpr char kFilesMissing[] =
    "Nicht alle Dateien gefunden. Evtl. Warteschleife verl\xE4ngern, siehe abruf.txt";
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

// Class names shown in the first line of the runtime error box.
inline constexpr char kFileFailureClass[] = "DateiFehler";
inline constexpr char kConversionFailureClass[] = "KonvertierungsFehler";
inline constexpr char kOutOfMemoryClass[] = "SpeicherFehler";
inline constexpr char kOtherFailureClass[] = "LaufzeitFehler";
inline constexpr char kOutOfMemory[] = "Zu wenig Arbeitsspeicher";

}  // namespace jahrtab::texts
