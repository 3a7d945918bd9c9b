// Reading an export line by line.
//
// Given: the platform and an export's name (or the read context and the export's code).
// Returns: its lines one by one, each with its number and padded for the field cursor; the export
// as read (its name, its identity, the hash of its bytes); ReadDataLines hands each data line to
// a reader's `fill`.
// Fails: with FileFailure for a failed open, read or close, naming the export (a read also the
// line it reached); with the Stop "Zeile zu lang in <name>" for a line longer than kMaxLineLength
// and "Zu viele Einträge in <name>" for a table that is full; with what `fill` throws, given its
// place (the export, the line, the field and its heading); a cell that is no number on a line
// with a character lost to a wrong character set is refused as unreadable (SheetChange).
//
// A line ends at a carriage return (a line feed right after it belongs to the line end) or at a
// line feed; a character of code 26 ends the file. An export in UTF-8 or UTF-16 is turned into
// Windows-1252 as it is read (readers/export_encoding.h): these rules, and every reader, see the
// bytes of the same export saved as Windows-1252.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "readers/cell_parsers.h"
#include "readers/export_encoding.h"
#include "readers/field_cursor.h"
#include "readers/read_context.h"
#include "vocabulary/failures.h"
#include "vocabulary/table.h"

namespace jahrtab {

// The longest line an export may have, without its line end, in Windows-1252 bytes (real exports
// have a few hundred bytes a line); a longer one ends the run with "Zeile zu lang in <name>",
// which names the line. So memory stays bounded whatever an export holds.
inline constexpr std::size_t kMaxLineLength = 64 * 1024;

class ExportFile {
 public:
  // Opens the export `name` for reading; a failed open throws FileFailure. When `read` is given,
  // Close appends the export as it was read to it.
  ExportFile(Platform& platform, std::string name, std::vector<FileRead>* read = nullptr);
  // Opens the export of `code` (InputFileName of the code and the run's year text), recorded in
  // the context's list.
  ExportFile(const ReadContext& context, std::string_view code);
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  const std::string& Name() const { return input_.asRead.name; }
  // True once the end of the file, or a character of code 26, has been reached.
  bool AtEnd();
  // Reads the next line (without its line end) into the current input line; at the end of the
  // file the line is empty. A line longer than kMaxLineLength stops the run.
  void ReadLine();
  // The current input line: the line read last. Valid until the next read.
  std::string_view Line() const { return current_; }
  PaddedLine Padded() const { return PaddedLine(current_); }
  // The number of the current input line in the file (1 for the first; 0 before it).
  int LineNumber() const { return lineNumber_; }
  // Reads the next line that is not blank (not empty and not only characters of code 32 or
  // less). Returns false when the file ends first. A failed read names the export and the line
  // it reached.
  bool NextDataLine();
  void Close();
  // The export as read so far: its name, its identity at the open and the hash of the bytes read.
  const FileRead& AsRead() const { return input_.asRead; }

 private:
  // The export's file as the decoder reads it: its bytes handed on as read and hashed on their way,
  // in the buffer they were read into.
  struct HashingInput final : InputFile {
    std::unique_ptr<InputFile> file;
    FileRead asRead;
    std::size_t Read(char* buffer, std::size_t capacity) override {
      const std::size_t size = file->Read(buffer, capacity);
      asRead.content.Add(buffer, size);
      return size;
    }
    void Close() override { file->Close(); }
  };

  // Bytes of the buffer from the read position on: up to the first line end or end-of-file mark
  // (`ended`), or up to the end of what the buffer holds.
  struct Piece {
    const char* from;
    std::size_t size;
    bool ended;
  };

  // The next byte without taking it, or -1 at the end of the data.
  int Peek();
  void Refill();
  // Find the line end: takes the bytes up to it, or up to the buffer's end when it lies further.
  Piece TakeToLineEnd();
  // The current line, when it begins with a double quote, with its cells in a spreadsheet
  // program's quotes read as their texts (UnquoteLine).
  void UnquoteLine();
  // A lost character (ExportDecoder::FirstUnreadable, or the bytes EF BF BD of one in the first
  // line) in the current line, which ends `end` bytes into the text: "Unlesbares Zeichen in
  // <name>" at its line and field.
  void CheckUnreadable(std::uint64_t end);
  // Gather: appends the rest of a line that runs over the buffer's end to line_, refilling the
  // buffer until its line end, an end-of-file mark or the end of the data.
  void GatherRest();
  void Gather(const Piece& piece);
  // Takes the line end at the read position (a line feed after a carriage return with it, also
  // from the next fill of the buffer); an end-of-file mark stays unread.
  void TakeLineEnd();

  HashingInput input_;
  std::vector<FileRead>* read_;
  ExportDecoder decoder_;
  std::string_view current_;  // the current input line, in buffer_ or in line_, padded
  std::string line_, unquoted_;
  int lineNumber_ = 0;
  std::uint64_t filledBefore_ = 0;  // the bytes of the fills before the one in the buffer
  char buffer_[kMaxLineLength + kLinePadding];  // filled up to kMaxLineLength
  std::size_t position_ = 0, filled_ = 0;
  bool drained_ = false;
};

// Ends the run with "Zu viele Einträge in <fileName>": an export brings more rows than its table
// holds.
[[noreturn]] void RaiseTooManyRows(std::string_view fileName);

// The place of a failure in a cell of `file`'s current line, given to the failure on its way out
// (GivePlace: a place it has already stays): the export, the line, the field `field` taken last
// (or the field the failure names already) and that field's name in `headings`, the export's
// heading line.
void PlaceOnLine(Place& place, const ExportFile& file, unsigned field, std::string_view headings);
// After a cell that is no number: the line's lost character as the cause, when it has one
// ("Unlesbares Zeichen in <name>"), else whether its cells look split
// (ConversionFailure::lineSplit).
void ExplainCellFailure(ConversionFailure& failure, const ExportFile& file,
                        std::string_view headings);

// The first line (ReadLine: the heading line; the location export's data) and the close (Close)
// of an export, a failure naming the export.
void ReadFirstLine(ExportFile& file);
void CloseExport(ExportFile& file);

// Reads the data lines of `file` to its end (NextDataLine) and hands each to `fill` as a
// FieldCursor at field 1, which `fill` moves on. A table that is full (TableFull) stops the run
// with "Zu viele Einträge in <name>". Here the reading of every export passes through, and here
// is known where it stands: the export's name and line number (the file) and the field taken
// last (the cursor), which a failed read or a cell that is no number takes with it. The current
// line when it is called is the heading line (line 1), whose names a cell failure shows.
template <typename Fill>
void ReadDataLines(ExportFile& file, Fill fill) {
  const std::string headings(file.LineNumber() == 1 ? file.Line() : std::string_view());
  try {
    while (file.NextDataLine()) {
      FieldCursor line(file.Padded());
      try {
        fill(line);
      } catch (ConversionFailure& failure) {
        PlaceOnLine(failure.place, file, line.At(), headings);
        ExplainCellFailure(failure, file, headings);
        throw;
      } catch (SheetChange& change) {
        PlaceOnLine(change.place, file, line.At(), headings);
        throw;
      }
    }
  } catch (const TableFull&) {
    RaiseTooManyRows(file.Name());
  }
}

}  // namespace jahrtab
