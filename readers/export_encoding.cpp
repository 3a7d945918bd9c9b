/*
 * Decodes an export's bytes to Windows-1252 inside the caller's own buffer, fill by fill. The
 * first fill settles the form from a byte-order mark or from zero bytes; failing both, the form
 * stays open until a byte above 7F turns up, maybe many fills later. Once settled, it holds for
 * the rest of the file. A sequence cut by the end of a fill waits in pending_ and is put in front
 * of the next one, so one decoder must serve one file from its start, its fills in order.
 */
#include "readers/export_encoding.h"

#include <cassert>
#include <cstring>

#include "vocabulary/text_codec.h"

namespace jahrtab {

namespace {

// U+FFFD, which a program puts for a character it could not read.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// The byte-order marks.
constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr unsigned char kUtf16LeMark[] = {0xFF, 0xFE};
constexpr unsigned char kUtf16BeMark[] = {0xFE, 0xFF};

template <std::size_t N>
bool StartsWith(const unsigned char* bytes, std::size_t size, const unsigned char (&mark)[N]) {
  return size >= N && std::memcmp(bytes, mark, N) == 0;
}

}  // namespace

std::size_t ExportDecoder::Fill(InputFile& file, char* buffer, std::size_t capacity) {
  // Nothing can be waiting in pending_ here: the fill that settles on Windows-1252 has already
  // handed out its carried bytes as text.
  if (form_ == Form::Windows1252) return file.Read(buffer, capacity);
  assert(capacity >= kMinCapacity);
  for (;;) {
    std::size_t size = pendingSize_;
    std::memcpy(buffer, pending_, pendingSize_);
    pendingSize_ = 0;
    // At most 3 bytes are carried and the capacity is at least 4, so there is room for at least
    // one byte: a read of 0 means the end of the file, not a full buffer.
    std::size_t got = file.Read(buffer + size, capacity - size);
    size += got;
    bool end = got == 0;
    std::size_t from = 0;
    if (form_ == Form::Unread) {
      // The marks and the zero bytes of UTF-16 are seen in the first four bytes.
      while (!end && size < 4) {
        got = file.Read(buffer + size, capacity - size);
        size += got;
        end = got == 0;
      }
      from = Recognise(reinterpret_cast<const unsigned char*>(buffer), size);
    }
    const std::size_t made = Transcode(buffer, from, size, end);
    // Added only after the transcoding, because Lost counts from the bytes made by the earlier
    // fills.
    made_ += made;
    // (A fill that brought only a cut sequence or a mark makes nothing yet: read on.)
    if (made > 0 || end) return made;
  }
}

std::size_t ExportDecoder::Recognise(const unsigned char* bytes, std::size_t size) {
  if (StartsWith(bytes, size, kUtf8Mark)) {
    form_ = Form::Utf8;
    return sizeof kUtf8Mark;
  }
  if (StartsWith(bytes, size, kUtf16LeMark)) {
    form_ = Form::Utf16Le;
    return sizeof kUtf16LeMark;
  }
  if (StartsWith(bytes, size, kUtf16BeMark)) {
    form_ = Form::Utf16Be;
    return sizeof kUtf16BeMark;
  }
  // "Ja" as 4A 00 61 00 is taken for UTF-16LE, as 00 4A 00 61 for UTF-16BE. A file of fewer than
  // four bytes without a mark never gets here as UTF-16.
  if (size >= 4 && bytes[0] != 0 && bytes[1] == 0 && bytes[2] != 0 && bytes[3] == 0) {
    form_ = Form::Utf16Le;
  } else if (size >= 4 && bytes[0] == 0 && bytes[1] != 0 && bytes[2] == 0 && bytes[3] != 0) {
    form_ = Form::Utf16Be;
  } else {
    form_ = Form::AsciiSoFar;
  }
  return 0;
}

std::size_t ExportDecoder::Transcode(char* buffer, std::size_t from, std::size_t size, bool end) {
  switch (form_) {
    case Form::Utf8:
      return TranscodeUtf8(buffer, 0, from, size, end);
    case Form::Utf16Le:
    case Form::Utf16Be:
      return TranscodeUtf16(buffer, from, size, end);
    case Form::AsciiSoFar:
      break;
    default:
      return size;
  }
  // Up to the first byte above 7F, Windows-1252 and UTF-8 are the same; that byte decides.
  std::size_t at = from;
  while (at < size && static_cast<unsigned char>(buffer[at]) < 0x80) ++at;
  if (at == size) return size;
  const CodedCharacter first =
      ReadUtf8(reinterpret_cast<const unsigned char*>(buffer) + at, size - at);
  // The form stays open: with ten ASCII bytes and a final C3, ten bytes go out and C3 is judged in
  // the next fill with the byte behind it.
  if (first.length == 0 && !end) {
    Carry(buffer + at, size - at);
    return at;
  }
  if (!first.wellFormed) {
    form_ = Form::Windows1252;
    return size;
  }
  form_ = Form::Utf8;
  // The ASCII bytes in front of `at` already stand where they belong, so output and input both
  // start there.
  return TranscodeUtf8(buffer, at, at, size, end);
}

// Writing in place is sound because `out` never passes `at`: each sequence takes at least one byte
// and makes exactly one.
std::size_t ExportDecoder::TranscodeUtf8(char* buffer, std::size_t out, std::size_t from,
                                         std::size_t size, bool end) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
  std::size_t at = from;
  while (at < size) {
    if (bytes[at] < 0x80) {
      buffer[out++] = buffer[at++];
      continue;
    }
    const CodedCharacter sequence = ReadUtf8(bytes + at, size - at);
    if (sequence.length == 0) {  // cut by the end of the bytes read
      if (!end) {
        Carry(buffer + at, size - at);
        return out;
      }
      // The whole cut rest, up to three bytes, becomes a single '?'.
      buffer[out++] = '?';
      return out;
    }
    const bool lost = sequence.wellFormed && sequence.codePoint == kReplacementCharacter;
    buffer[out] = lost ? Lost(out) : sequence.wellFormed ? Windows1252Of(sequence.codePoint) : '?';
    ++out;
    at += sequence.length;
  }
  return out;
}

std::size_t ExportDecoder::TranscodeUtf16(char* buffer, std::size_t from, std::size_t size,
                                          bool end) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
  const bool littleEndian = form_ == Form::Utf16Le;
  const auto unitAt = [bytes, littleEndian](std::size_t at) {
    return static_cast<char16_t>(littleEndian ? bytes[at] | bytes[at + 1] << 8
                                              : bytes[at] << 8 | bytes[at + 1]);
  };
  std::size_t out = 0, at = from;
  while (at + 2 <= size) {
    const CodedCharacter character =
        ReadUtf16([&unitAt, at](std::size_t k) { return unitAt(at + 2 * k); }, (size - at) / 2);
    if (character.length == 0 && !end) break;  // a high surrogate: its partner comes next fill
    // A pair is a character beyond U+FFFF, none of which Windows-1252 has: '?' as well.
    const bool lost = character.wellFormed && character.codePoint == kReplacementCharacter;
    buffer[out] = lost                   ? Lost(out)
                  : character.wellFormed ? Windows1252Of(character.codePoint)
                                         : '?';
    ++out;
    // Anything but a pair moves on by one unit, also a length of 0 at the end of the file, so the
    // loop always advances.
    at += character.length == 2 ? 4 : 2;
  }
  if (at < size) {
    if (end) {
      buffer[out++] = '?';  // an odd last byte
    } else {
      // Up to three bytes: a high surrogate and the first byte of its partner, which just fills
      // pending_.
      Carry(buffer + at, size - at);
    }
  }
  return out;
}

void ExportDecoder::Carry(const char* from, std::size_t size) {
  assert(size <= sizeof pending_);
  std::memcpy(pending_, from, size);
  pendingSize_ = size;
}

}  // namespace jahrtab
