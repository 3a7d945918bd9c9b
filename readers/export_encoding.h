// The character encoding of an export, and its text turned into Windows-1252.
//
// Given: an export's file, opened for reading.
// Returns: its text as Windows-1252 bytes, a buffer at a time, and where the first character lost
// to a wrong character set stands.
// Fails: only as the file's Read does (FileFailure); a malformed sequence is no failure ('?').
//
// The text is turned into Windows-1252 as the buffer of the line reading is filled, so that every
// rule behind it (line ends, the end-of-file mark, fields, cells) sees the bytes a Windows-1252
// export would have.
//
// Recognised, in this order:
//   - a byte-order mark: EF BB BF UTF-8, FF FE UTF-16LE, FE FF UTF-16BE (the mark is no text);
//   - no mark, the first four bytes xx 00 yy 00 (UTF-16LE) or 00 xx 00 yy (UTF-16BE), xx and yy
//     not zero: a Windows-1252 export never holds a zero byte;
//   - no mark, the first byte above 7F a well-formed UTF-8 sequence: UTF-8. Until that byte the
//     text is ASCII, the same in both, and passes unchanged; bytes behind an end-of-file mark are
//     never read, so they cannot decide;
//   - anything else: Windows-1252, read as it stands.
// A character that Windows-1252 lacks becomes '?', and so does a malformed sequence (UTF-8: each
// longest well-formed beginning of one, or a byte that begins none; UTF-16: an unpaired surrogate
// or an odd last byte). In UTF-16, U+001A is the end-of-file mark as byte 26 is. The characters
// and their bytes are those of vocabulary/text_codec.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace jahrtab {

class ExportDecoder {
 public:
  // The smallest buffer Fill works with: a sequence cut at the end of the bytes read (at most
  // three bytes) is carried over to the front of the next fill, with room for one byte more.
  static constexpr std::size_t kMinCapacity = 4;

  // Fills `buffer` (`capacity` >= kMinCapacity) with the next Windows-1252 bytes of `file`'s
  // text; returns their number, 0 only at the end of the file. Each fill transcodes in place
  // what it read: no copy of the file is made. A Windows-1252 export is read straight into the
  // buffer, as if there were no decoder.
  std::size_t Fill(InputFile& file, char* buffer, std::size_t capacity);

  // Where the first U+FFFD of a UTF-8 or UTF-16 export stands among the bytes made so far, counted
  // from the first byte the first fill made (the character that stands for one lost when a file
  // was read in the wrong character set, made '?' as well); kNone when there is none.
  static constexpr std::uint64_t kNone = UINT64_MAX;
  std::uint64_t FirstUnreadable() const { return unreadable_; }

 private:
  enum class Form { Unread, AsciiSoFar, Windows1252, Utf8, Utf16Le, Utf16Be };

  // Looks at the first bytes: sets form_ and returns the length of the byte-order mark.
  std::size_t Recognise(const unsigned char* bytes, std::size_t size);
  // Transcodes bytes [from, size) of `buffer` to its front; `end`: no bytes follow. A sequence
  // cut by the end of the bytes read goes to pending_. Returns the number of bytes made.
  std::size_t Transcode(char* buffer, std::size_t from, std::size_t size, bool end);
  std::size_t TranscodeUtf8(char* buffer, std::size_t out, std::size_t from, std::size_t size,
                            bool end);
  std::size_t TranscodeUtf16(char* buffer, std::size_t from, std::size_t size, bool end);
  void Carry(const char* from, std::size_t size);

  // The character of a lost one, and the byte it becomes.
  char Lost(std::size_t out) {
    if (unreadable_ == kNone) unreadable_ = made_ + out;
    return '?';
  }

  Form form_ = Form::Unread;
  std::uint64_t made_ = 0, unreadable_ = kNone;
  char pending_[kMinCapacity - 1] = {};
  std::size_t pendingSize_ = 0;
};

}  // namespace jahrtab
